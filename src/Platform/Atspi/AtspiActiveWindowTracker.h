#pragma once

#include "Core/Base/Generation.h"
#include "Platform/AccessibleEvent.h"
#include "Platform/ActiveWindowTracker.h"

#include <QCoro/QCoroTask>

class Accessibility;
class DesktopEntryIndex;

// The active window as the applications themselves report it on the accessibility bus, for a
// session whose window system tells nothing about native windows (Wayland): a window's
// "window:activate" makes it the active one, and a change of its accessible name is a new title.
// At the start, when the active window is let go of, and when an application or a window comes
// while none is known to be active, the desktop's applications are asked which of their windows
// holds the active state (a window made active before its application was on the bus sends no
// activation the tracker could see). Only applications that publish their tree are seen; the
// window has no window-system id (windowId 0) and no full-screen state. Main thread.
class AtspiActiveWindowTracker : public ActiveWindowTracker
{
    Q_OBJECT

public:
    AtspiActiveWindowTracker(Accessibility& accessibility, const DesktopEntryIndex& index, qint64 ownPid,
                             QObject* parent = nullptr);
    ~AtspiActiveWindowTracker() override;

    bool start() override;
    void stop() override;
    std::optional<ActiveWindowInfo> activeWindow() const override { return m_window; }

private:
    struct Read;

    void objectEvent(const AccessibleEvent& event);
    QCoro::Task<> readWindow(std::optional<AccessibleRef> window);
    void show(std::optional<AccessibleRef> window, std::optional<ActiveWindowInfo> info);

    Accessibility& m_accessibility;
    const DesktopEntryIndex& m_index;
    qint64 m_ownPid;
    bool m_started = false;
    std::optional<AccessibleRef> m_windowRef;
    std::optional<ActiveWindowInfo> m_window;
    Generation m_reads;
    QMetaObject::Connection m_events;
};
