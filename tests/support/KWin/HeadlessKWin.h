#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include <optional>

// KDE's compositor (kwin_wayland) on its virtual back end (no screen, no input device) with
// XWayland, in a folder of its own and on a session bus of its own, where it owns `org.kde.KWin` as
// in a Plasma session. It runs from a copy of its program: the installed one carries a file
// capability, which a process that may gain none (a container) is refused to run. Destruction ends
// the compositor and the bus.
class HeadlessKWin
{
public:
    HeadlessKWin() = default;
    ~HeadlessKWin();
    HeadlessKWin(const HeadlessKWin&) = delete;
    HeadlessKWin& operator=(const HeadlessKWin&) = delete;

    static QString program();

    // Starts the bus and the compositor, and waits for its Wayland socket, its XWayland display and
    // its name on the bus; the reason when one does not come up.
    std::optional<QString> start();
    // Ends the compositor (its clients lose their connection) and starts it again on the same bus, as
    // KWin restarted after a crash; the reason when it does not come up.
    std::optional<QString> restartCompositor();
    // A connection of the test's own to the compositor's bus (a new one for each name).
    QDBusConnection bus(const QString& name) const;
    QString busAddress() const { return m_busAddress; }
    // The environment of a native Wayland client: the socket, Qt's Wayland platform, a runtime
    // folder of the client's own and no X display.
    QProcessEnvironment nativeEnvironment() const;
    // The environment of an X client of its XWayland.
    QProcessEnvironment x11Environment() const;

    // The end of what the compositor wrote to its log (its scripts' output among it).
    QString said() const;

private:
    std::optional<QString> startBus();
    std::optional<QString> startCompositor();
    std::optional<QString> waitForCompositor();

    QTemporaryDir m_dir;
    QProcess m_bus;
    QProcess m_kwin;
    QString m_busAddress;
    QString m_socket;
    QString m_xDisplay;
};
