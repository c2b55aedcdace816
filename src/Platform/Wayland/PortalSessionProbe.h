#pragma once

#include "Platform/SessionProbe.h"

#include <QDBusConnection>
#include <QString>

#include <atomic>
#include <memory>

// The session as a Wayland desktop offers it: what the display probe finds (XWayland among it), the
// versions of the desktop portal's interfaces (their `version` properties on the session bus, read
// once at start-up: the portal does not change its interfaces within a session), whether the
// compositor offers its virtual-keyboard protocol and is a wlroots one (asked once at start-up
// too), and whether a
// keyboard's evdev device may be read and the uinput device written (asked afresh on every probe: the
// user may join the `input` group and log in again). Before it asks the portal anything, it names
// the application to it by its desktop entry's id (`applicationId`), through the portal's registry
// of programs the desktop does not sandbox (xdg-desktop-portal 1.19 and later): the desktops tell
// such programs apart only so, and GNOME binds no global shortcut for a program it cannot name.
// A portal the bus has not started yet is started first, and waited for up to twenty seconds.
// probe() may run on a worker thread while the clients tell their news on the main thread.
class PortalSessionProbe : public SessionProbe
{
public:
    PortalSessionProbe(std::unique_ptr<SessionProbe> display, QDBusConnection bus, QString applicationId,
                       QString inputFolder = QStringLiteral("/dev/input"),
                       QString uinputPath = QStringLiteral("/dev/uinput"));
    ~PortalSessionProbe() override;

    SessionCapabilities probe() const override;

    // Told by the global shortcuts' client: the desktop refused them, or the portal failed or went.
    void setGlobalShortcutsDeclined(bool declined) { m_globalShortcutsDeclined = declined; }
    // Told by the global shortcuts' client: the desktop holds not every key yet.
    void setGlobalShortcutsUnbound(bool unbound) { m_globalShortcutsUnbound = unbound; }
    // Told by the remote desktop keyboard: the desktop refused it, or the portal failed or went.
    void setRemoteDesktopDeclined(bool declined) { m_remoteDesktopDeclined = declined; }
    // Told by the compositor's virtual keyboard: the compositor refused it or its connection broke.
    void setVirtualKeyboardLost(bool lost) { m_virtualKeyboardLost = lost; }
    // Told by the session's input: the uinput device could not be made into a keyboard.
    void setUinputRefused(bool refused) { m_uinputRefused = refused; }

    // The `version` property of one of the portal's interfaces; 0 when the portal or the interface
    // is missing or does not answer within two seconds.
    static uint portalVersion(const QDBusConnection& bus, const QString& interface);
    // Has the bus start the desktop portal where no program holds its name yet, and waits for it to
    // take the name (twenty seconds at most); false (logged) where it cannot start or is not there.
    static bool startPortal(const QDBusConnection& bus);
    // Names the application to the portal's registry; false (logged) where the portal has no
    // registry or refuses the id (its desktop entry is not installed).
    static bool registerApplication(const QDBusConnection& bus, const QString& applicationId);

private:
    std::unique_ptr<SessionProbe> m_display;
    QString m_inputFolder;
    QString m_uinputPath;
    uint m_globalShortcuts = 0;
    uint m_remoteDesktop = 0;
    uint m_screenCast = 0;
    std::atomic<bool> m_globalShortcutsDeclined{false};
    std::atomic<bool> m_globalShortcutsUnbound{false};
    std::atomic<bool> m_remoteDesktopDeclined{false};
    bool m_virtualKeyboardProtocol = false;
    bool m_wlrootsCompositor = false;
    std::atomic<bool> m_virtualKeyboardLost{false};
    std::atomic<bool> m_uinputRefused{false};
};
