#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include <optional>

// Sway on wlroots' headless back end (no screen, no input device, software drawing), without
// XWayland, in a runtime folder of its own. Sway refuses to run as root: a test run as root starts
// it as the unprivileged user "nobody". Its clients connect by the socket's full path. Destruction
// ends it.
class HeadlessSway
{
public:
    HeadlessSway();
    ~HeadlessSway();
    HeadlessSway(const HeadlessSway&) = delete;
    HeadlessSway& operator=(const HeadlessSway&) = delete;

    static bool installed();

    // Starts the compositor and waits for its socket; the reason when it does not come up.
    std::optional<QString> start();
    // The environment of a native Wayland client of it: the socket, Qt's Wayland platform, a
    // runtime folder of the client's own and no X display.
    QProcessEnvironment clientEnvironment() const;

private:
    QTemporaryDir m_dir;
    QProcess m_sway;
    QString m_socket;
};
