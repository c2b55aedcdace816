#pragma once

#include "Platform/ChildProcess.h"
#include "Services/CodingAgents/Drivers/ClaudeEvent.h"

#include <QJsonObject>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// Everything needed to start one agent process.
struct ClaudeLaunch
{
    QString binary;
    QStringList arguments;
    QProcessEnvironment environment;
    QString workDir;
};

// One coding-agent child process at a time, run through the process layer in a process group of its
// own (it dies with the application): JSON lines written to its input, its output lines handed on
// raw and as events, the tail of its error stream kept for its exit. Used on the main thread only;
// a callback may start or stop the session.
class ClaudeSession
{
public:
    using EventCallback = std::function<void(const ClaudeEvent&)>;
    using LineCallback = std::function<void(const QByteArray&)>;
    // The process's end and the last characters of its error stream.
    using ExitCallback = std::function<void(const ChildExit&, const QString&)>;

    static constexpr qsizetype kStderrTail = 2000;
    // A line longer than this (a huge tool result) is cut by the process layer and decodes to nothing.
    static constexpr qsizetype kMaxLine = 16 * 1024 * 1024;
    // How long a stopped agent may take to end after SIGTERM before it is killed.
    static constexpr std::chrono::milliseconds kStopGrace{3000};

    explicit ClaudeSession(ChildProcessLauncher& launcher);
    ~ClaudeSession();
    ClaudeSession(const ClaudeSession&) = delete;
    ClaudeSession& operator=(const ClaudeSession&) = delete;

    EventCallback onEvent;
    LineCallback onRawLine;
    ExitCallback onExit;

    bool isRunning() const;
    // No process running, and none still being stopped.
    bool isIdle() const { return (!m_process || m_exited) && m_stopping.empty(); }
    // Stops any earlier process and starts this one. A program that cannot run is reported
    // through `onExit` as FailedToStart.
    void start(const ClaudeLaunch& launch);
    // Forgets the process and asks it to end (SIGTERM, then SIGKILL after the grace); its exit and
    // any later output are not reported.
    void stop();
    // Writes a user message; false when no process takes input.
    bool send(const QString& text);
    bool sendJSON(const QJsonObject& message);
    // Asks the agent to stop its turn; the request's id, or none when it was not written.
    std::optional<QString> interrupt();
    void closeInput();
    // Sends the running process an interrupt signal (for agents that take no requests on their input).
    void signalInterrupt();

private:
    struct Running;

    void onLine(ChildProcess* process, ChildStream stream, const QByteArray& line);
    void onFinished(ChildProcess* process, const ChildExit& exit);

    ChildProcessLauncher& m_launcher;
    std::unique_ptr<ChildProcess> m_process;
    bool m_exited = false;
    bool m_inputClosed = false;
    // Stopped processes, kept until they have ended so that their group gets its grace period.
    std::vector<std::unique_ptr<ChildProcess>> m_stopping;
    QString m_stderrTail;
    qint64 m_nextRequest = 0;
};
