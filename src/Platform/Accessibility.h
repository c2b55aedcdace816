#pragma once

#include "Platform/AccessibleObject.h"
#include "Platform/AccessibleSelection.h"

#include <QFuture>
#include <QObject>

#include <optional>

// Reads other applications' accessibility trees (AT-SPI2 on Linux). Every call runs away from
// the calling thread with a short timeout per bus call, so an application that does not answer
// delays the result but never blocks the caller; the futures always finish.
class Accessibility : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Whether the session's accessibility bus is switched on (toolkits only publish their trees
    // when it is).
    virtual QFuture<bool> isBusEnabled() = 0;
    // The object that has the keyboard focus in an active window of the application with this
    // process id (of any application when it is 0), if any. Several applications can each hold
    // a window marked active; the caller names the one the window system has in front.
    virtual QFuture<std::optional<AccessibleObject>> focusedObject(qint64 processId) = 0;
    // The focused object's selected text, found the same way.
    virtual QFuture<AccessibleSelection> focusedSelection(qint64 processId) = 0;
};
