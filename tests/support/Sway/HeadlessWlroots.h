#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>

// A wlroots compositor on wlroots' headless back end (no screen, no input device, software
// drawing), with or without XWayland, in a runtime folder of its own. The compositors refuse to run
// as root: a test run as root starts them as the unprivileged user "nobody" (and lets root into
// their XWayland). Clients connect by the socket's full path. Destruction ends the compositor.
class HeadlessWlroots
{
public:
    enum class XWayland
    {
        Disabled,
        Enabled,
    };

    virtual ~HeadlessWlroots();

    // Whether XWayland and xhost, which lets the test's user into it, are installed.
    static bool xwaylandInstalled();
    HeadlessWlroots(const HeadlessWlroots&) = delete;
    HeadlessWlroots& operator=(const HeadlessWlroots&) = delete;

    // Starts the compositor and waits for its socket (and, told so, its XWayland display); the reason
    // when it does not come up.
    std::optional<QString> start();
    // The XWayland display (":4"); empty without XWayland.
    QString xDisplay() const { return m_xDisplay; }
    // The environment of a native Wayland client of it: the socket, Qt's Wayland platform, a
    // runtime folder of the client's own and no X display.
    virtual QProcessEnvironment clientEnvironment() const;
    // Whether the compositor announces the global of this interface ("zwp_virtual_keyboard_manager_v1")
    // to its clients: what a compositor offers changes with its release.
    bool offersGlobal(const char* interface) const;

protected:
    explicit HeadlessWlroots(XWayland xwayland) : m_xwayland(xwayland) {}

    // The compositor's command line, its files written into the folder the unprivileged user may
    // read; none when they cannot be written.
    virtual std::optional<QStringList> commandLine(const QTemporaryDir& folder) = 0;
    // A shell command that, run by the compositor as its first X client, lets the test's user into
    // its XWayland (which admits only its own user) and says which display it is.
    QString announceXWayland() const;
    XWayland xwayland() const { return m_xwayland; }
    QString runtime() const { return m_runtime; }

private:
    std::optional<QString> waitForXWayland();

    XWayland m_xwayland;
    QTemporaryDir m_dir;
    QProcess m_compositor;
    QString m_runtime;
    QString m_socket;
    QString m_xDisplay;
};
