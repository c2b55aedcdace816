#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <vector>

// A real desktop session on the display of $DISPLAY, as a user of Xfce has it: the xfwm4 window
// manager with its compositor on, and an xfce4-panel with a task list and a notification area
// (the system tray), both reading their settings from a private xfconfd. Started once, it runs
// until destroyed; the settings live in a temporary folder, never in the user's.
class XfceDesktop
{
public:
    XfceDesktop();
    ~XfceDesktop();
    XfceDesktop(const XfceDesktop&) = delete;
    XfceDesktop& operator=(const XfceDesktop&) = delete;

    // The programs the session needs, or an empty string when all are installed.
    static QString missingProgram();

    // Starts the settings daemon, the window manager and the panel, and waits until the window
    // manager manages the screen, its compositor owns the compositing selection and the panel's
    // tray owns the tray selection. An error names what did not come up.
    QString start();

    // The programs of the session that have exited since they started, or an empty string.
    QString exitedPrograms() const;

    // What the session's programs wrote, for failure messages.
    QString output() const;

private:
    QProcess& launch(const QString& program, const QStringList& arguments);
    bool writeSettings();

    QTemporaryDir m_config;
    std::vector<std::unique_ptr<QProcess>> m_processes;
};
