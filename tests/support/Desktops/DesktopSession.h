#pragma once

#include <QByteArray>
#include <QHash>
#include <QProcess>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <vector>

// A real desktop session on the display of $DISPLAY, as its users have it, started for a test and
// run until destroyed. Its programs read their settings from a temporary folder, never the user's;
// what the session sets for its applications (XDG_CURRENT_DESKTOP and the like) is set in this
// process too, so the application under test sees it, and in the session bus's activation
// environment, so the services the desktop has the bus start draw on this display. Destruction
// ends the programs, newest first, then the services the bus started for them since the session
// began, and puts the environment back.
class DesktopSession
{
public:
    virtual ~DesktopSession();
    DesktopSession(const DesktopSession&) = delete;
    DesktopSession& operator=(const DesktopSession&) = delete;

    // Starts the session's programs and waits until the desktop is ready for a user. An error names
    // what did not come up.
    virtual QString start() = 0;

    // The programs of the session that have exited since they started, or an empty string.
    QString exitedPrograms() const;

    // What the session's programs wrote, for failure messages.
    QString output() const;

protected:
    DesktopSession();

    // How long a program of the session may take to come up on a loaded machine.
    static constexpr int kStartCeilingMs = 60000;

    QProcess& launch(const QString& program, const QStringList& arguments);
    QString configFolder() const { return m_config.path(); }
    QString folder(const QString& name) const { return m_config.filePath(name); }

    // Sets a variable of the session for the programs started after it and for the application.
    void setSessionVariable(const QByteArray& name, const QByteArray& value);
    // Hands the bus the session's variables and the display, for the services it starts.
    bool updateActivationEnvironment();

    // Starts a bus of its own in the place of the system bus, which the machine running the tests
    // may not have: the desktop's calls to system services fail at once rather than time out.
    QString startSystemBus();

    // A window manager manages the screen (_NET_SUPPORTING_WM_CHECK is set).
    static bool windowManagerRuns();
    // Some client owns the selection, as a running compositor or tray does.
    static bool selectionOwned(const char* selection);
    // Some client owns the name on the session bus.
    static bool busNameOwned(const QString& name);

private:
    void stopPrograms();
    void stopStartedServices();
    void restoreEnvironment();
    bool handActivationEnvironment(const QString& configHome);

    QTemporaryDir m_config;
    std::vector<std::unique_ptr<QProcess>> m_processes;
    QSet<QString> m_namesBefore;
    // The values the session's variables had before it, absent ones as null arrays.
    QHash<QByteArray, QByteArray> m_savedVariables;
    QStringList m_activationVariables;
    bool m_handedEnvironment = false;
};
