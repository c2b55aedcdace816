#pragma once

#include "Platform/BoundedLineBuffer.h"
#include "Platform/ChildProcess.h"
#include "Platform/Process/ChildContainment.h"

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
// own, handed to init), with none of the above. A contained launch runs in a PID namespace of its
// own where one may be made, else in a scope of the user's service manager where one answers and
// the launch's environment leads to it, and has its session killed once it ended whatever the
// means (ChildContainment). See ChildProcess for the threading and ownership rules.
class LinuxChildProcess : public ChildProcess
{
    Q_OBJECT

public:
    // `means`: what a contained launch is kept in.
    LinuxChildProcess(const ChildProcessLaunch& launch, ChildContainment::Means means);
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
    std::optional<QStringList> containedCommand(const QString& program);
    void startDetached(const QString& program);
    void onStarted();
    void onFailedToStart(const QString& reason);
    void onFinished(int exitCode, QProcess::ExitStatus status);
    void beginStopping(ChildExit::Kind why);
    void sendSignal(int signal);
    void readStream(ChildStream stream);
    void finish(const ChildExit& exit);
    void endWhatIsLeft();

    ChildProcessLaunch m_launch;
    ChildContainment::Means m_means;
    // The unit of the scope the child runs in, until it is ended.
    QString m_scope;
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
    // A contained child kept in neither a namespace nor a scope runs below a keeper
    // (ChildContainment::underKeeper), which is the process started.
    bool m_kept = false;
    bool m_finished = false;
};

// Starts LinuxChildProcess children; holds no state, so one launcher serves the whole application.
class LinuxChildProcessLauncher : public ChildProcessLauncher
{
public:
    // Contained launches are kept in what this system offers (ChildContainment::onThisSystem).
    LinuxChildProcessLauncher() = default;
    // Contained launches are kept in `means` alone, as on a system that offers only those.
    explicit LinuxChildProcessLauncher(ChildContainment::Means means) : m_means(std::move(means)) {}

    std::unique_ptr<ChildProcess> start(const ChildProcessLaunch& launch) override;

private:
    std::optional<ChildContainment::Means> m_means;
};
