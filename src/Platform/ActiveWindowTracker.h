#pragma once

#include "Platform/ActiveWindowInfo.h"

#include <QObject>

#include <optional>

// Follows which window is active on the desktop. activeWindowChanged is emitted on the owner's
// thread whenever another window (or none) becomes active or the active window enters or leaves
// full screen.
class ActiveWindowTracker : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Returns false when the session gives no way to know the active window.
    virtual bool start() = 0;
    virtual void stop() = 0;
    virtual std::optional<ActiveWindowInfo> activeWindow() const = 0;

Q_SIGNALS:
    void activeWindowChanged();
};
