#pragma once

#include "Platform/BoundedLineBuffer.h"
#include "Platform/ChildProcess.h"

#include <QProcess>
#include <QTimer>

#include <sys/types.h>

// A child over QProcess. Between fork and exec the child makes a process group of its own, asks the
// kernel for SIGKILL when its parent thread ends (PR_SET_PDEATHSIG; it exits at once if the parent
// was already gone by then) and takes back the default signal handling. Signals go with kill(2) to
// the group (or the child alone) while QProcess has not reaped the child, so the number is still
// the child's; once a stopped child has ended, one SIGKILL more goes to what is left of its group.
// QProcess's signals reach this object queued, so a handler of finished() may delete it. A
// detached launch goes through QProcess::startDetached (a child of a child, in a session of its
// own, handed to init), with none of the above. See
// ChildProcess for the threading and ownership rules.
class LinuxChildProcess : public ChildProcess
{
    Q_OBJECT

public:
    explicit LinuxChildProcess(const ChildProcessLaunch& launch);
    ~LinuxChildProcess() override;

    void start();

    qint64 processId() const override;
    bool isRunning() const override;
    void write(const QByteArray& data) override;
    void closeInput() override;
    void stop() override;
    void interrupt() override;

private:
    void configure();
    void startDetached(const QString& program);
    void onStarted();
    void onFailedToStart(const QString& reason);
    void onFinished(int exitCode, QProcess::ExitStatus status);
    void beginStopping(ChildExit::Kind why);
    void sendSignal(int signal);
    void readStream(ChildStream stream);
    void finish(const ChildExit& exit);

    ChildProcessLaunch m_launch;
    QProcess m_process;
    QTimer m_timeout;
    QTimer m_grace;
    BoundedLineBuffer m_outputLines;
    BoundedLineBuffer m_errorLines;
    // Stopped or TimedOut once a stop began.
    std::optional<ChildExit::Kind> m_ending;
    // The child's number, which is its group's, kept after the child was reaped.
    pid_t m_groupId = 0;
    bool m_stopWhenStarted = false;
    bool m_finished = false;
};

// Starts LinuxChildProcess children; holds no state, so one launcher serves the whole application.
class LinuxChildProcessLauncher : public ChildProcessLauncher
{
public:
    std::unique_ptr<ChildProcess> start(const ChildProcessLaunch& launch) override;
};
