#pragma once

#include "Platform/InstallLayout.h"

#include <QJsonObject>
#include <QObject>
#include <QPromise>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <QCoro/QCoroTask>

#include <chrono>
#include <memory>
#include <optional>

class ChildProcessLauncher;
class UserDefaults;

// Runs the outside desktop tool "agent-desktop", one command per run, and keeps its tool session.
//
// A run is a child process of the process layer (never a shell): the arguments as given, the
// application's environment with AGENT_DESKTOP_SESSION set while a session is open, standard error
// dropped. The run is watched from the event loop, never waited for; its whole standard output,
// read up to a bound, must be one JSON object, which is the answer. A run that lasts past the time
// limit gets SIGTERM, then SIGKILL after a grace, and answers with whatever it printed before.
// Failures come back as answers too: {"ok": false, "error": {"code": "NOT_STARTED" | "BAD_OUTPUT"}}.
//
// The tool session is opened by the first command ("session start --name kestro --cursor") and
// ended ("session end <value>") once no command came for the idle time. Commands that arrive while
// a start is under way wait for that one start instead of each opening a session of its own.
// Lives on the main thread.
class DesktopToolRunner : public QObject
{
    Q_OBJECT

public:
    struct Options
    {
        std::chrono::milliseconds timeLimit{20000};
        std::chrono::milliseconds stopGrace{2000};
        std::chrono::milliseconds idleEnd{120000};
        qsizetype maxOutputBytes = 8 * 1024 * 1024;
    };

    // The preference that turns the tool on; off when unset.
    static constexpr auto kEnabledKey = "agentDesktopBackend";

    DesktopToolRunner(ChildProcessLauncher& processes, UserDefaults& defaults, QString program,
                      Options options, QObject* parent = nullptr);
    ~DesktopToolRunner() override;

    // Where the tool is installed: "agent-desktop" in the application's helpers folder when it is
    // executable there, else the npm-local layout below the home folder.
    static QString standardProgram(const QString& helpers = InstallLayout::current().helpersDir());

    // The preference is on and the program is an executable file; read anew on every call.
    bool isEnabled() const;
    // Runs one command (sub-command first) and returns its answer; never fails otherwise.
    QCoro::Task<QJsonObject> call(QStringList arguments);
    // The answer's error code: "error"."code" when it is a string that is not empty, else "FAILED".
    static QString code(const QJsonObject& answer);
    // The value of the open tool session.
    std::optional<QString> session() const { return m_session; }

    static QJsonObject failure(const QString& code);

private:
    QCoro::Task<void> keepSession();
    QCoro::Task<void> startSession();
    QCoro::Task<QJsonObject> runOnce(QStringList arguments, std::optional<QString> session);
    void armIdleEnd();
    void endSession();
    QCoro::Task<void> sendEnd(QString value);

    ChildProcessLauncher& m_processes;
    UserDefaults& m_defaults;
    QString m_program;
    Options m_options;
    std::optional<QString> m_session;
    // The session start under way, which later commands wait for.
    std::shared_ptr<QPromise<void>> m_starting;
    QTimer m_idle;
};
