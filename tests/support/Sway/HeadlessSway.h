#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include <optional>

// Sway on wlroots' headless back end (no screen, no input device, software drawing), without
// XWayland unless told, in a runtime folder of its own. Sway refuses to run as root: a test run as
// root starts it as the unprivileged user "nobody" (and lets root into its XWayland). Its clients
// connect by the socket's full path. Destruction ends it.
class HeadlessSway
{
public:
    enum class XWayland
    {
        Disabled,
        Enabled,
    };

    explicit HeadlessSway(XWayland xwayland = XWayland::Disabled);
    ~HeadlessSway();
    HeadlessSway(const HeadlessSway&) = delete;
    HeadlessSway& operator=(const HeadlessSway&) = delete;

    static bool installed();

    // Starts the compositor and waits for its socket (and, told so, its XWayland display); the reason
    // when it does not come up.
    std::optional<QString> start();
    // The XWayland display (":4"); empty without XWayland.
    QString xDisplay() const { return m_xDisplay; }
    // The environment of a native Wayland client of it: the socket, Qt's Wayland platform, a
    // runtime folder of the client's own and no X display.
    QProcessEnvironment clientEnvironment() const;
    // Runs the commands through the compositor's IPC socket (swaymsg), as a user's key binding
    // would; the reason when they are not all carried out.
    std::optional<QString> command(const QString& commands) const;

private:
    std::optional<QString> waitForXWayland(const QString& runtime);

    XWayland m_xwayland;
    QTemporaryDir m_dir;
    QProcess m_sway;
    QString m_runtime;
    QString m_socket;
    QString m_xDisplay;
};
