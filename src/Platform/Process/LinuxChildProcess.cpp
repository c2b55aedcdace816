#include "Platform/Process/LinuxChildProcess.h"

#include <QStandardPaths>

#include <csignal>

#include <sys/prctl.h>
#include <unistd.h>

namespace {

// How long the destructor waits for a killed child to be reaped.
constexpr int kReapWaitMs = 30'000;

// A bare name is looked up on the PATH the child is given, never on the application's.
QString resolveProgram(const ChildProcessLaunch& launch)
{
    if (launch.program.contains(QLatin1Char('/'))) {
        return launch.program;
    }
    const QStringList path =
        launch.environment.value(QStringLiteral("PATH")).split(QLatin1Char(':'), Qt::SkipEmptyParts);
    return path.isEmpty() ? QString() : QStandardPaths::findExecutable(launch.program, path);
}

// systemd-run reaches the user's manager through the runtime folder or the session bus that the
// environment it runs in names; without either it would run nothing.
bool leadsToServiceManager(const QProcessEnvironment& environment)
{
    return !environment.value(QStringLiteral("XDG_RUNTIME_DIR")).isEmpty() ||
           !environment.value(QStringLiteral("DBUS_SESSION_BUS_ADDRESS")).isEmpty();
}

} // namespace

LinuxChildProcess::LinuxChildProcess(const ChildProcessLaunch& launch, ChildContainment::Means means)
    : m_launch(launch), m_means(std::move(means)), m_outputLines(launch.maxLineBytes),
      m_errorLines(launch.maxLineBytes)
{
    m_timeout.setSingleShot(true);
    m_grace.setSingleShot(true);
    connect(&m_timeout, &QTimer::timeout, this, [this] { beginStopping(ChildExit::Kind::TimedOut); });
    connect(&m_grace, &QTimer::timeout, this, [this] { sendSignal(SIGKILL); });
    // Queued: a handler of this object's signals may then delete it without QProcess being in the
    // middle of emitting one of its own.
    connect(&m_process, &QProcess::started, this, &LinuxChildProcess::onStarted, Qt::QueuedConnection);
    connect(
        &m_process, &QProcess::errorOccurred, this,
        [this](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart) {
                onFailedToStart(m_process.errorString());
            }
        },
        Qt::QueuedConnection);
    connect(
        &m_process, &QProcess::readyReadStandardOutput, this, [this] { readStream(ChildStream::Output); },
        Qt::QueuedConnection);
    connect(
        &m_process, &QProcess::readyReadStandardError, this, [this] { readStream(ChildStream::Error); },
        Qt::QueuedConnection);
    connect(&m_process, &QProcess::finished, this, &LinuxChildProcess::onFinished, Qt::QueuedConnection);
}

LinuxChildProcess::~LinuxChildProcess()
{
    m_process.disconnect(this);
    if (m_process.state() == QProcess::NotRunning) {
        return;
    }
    if (m_process.state() == QProcess::Running) {
        sendSignal(SIGKILL);
    } else {
        // Not past exec yet: it has started nothing of its own.
        m_process.kill();
    }
    m_process.waitForFinished(kReapWaitMs);
    endWhatIsLeft();
}

void LinuxChildProcess::start()
{
    const QString program = resolveProgram(m_launch);
    if (program.isEmpty()) {
        QMetaObject::invokeMethod(
            this,
            [this] { onFailedToStart(QStringLiteral("%1 is not on the PATH given").arg(m_launch.program)); },
            Qt::QueuedConnection);
        return;
    }
    if (m_launch.detached) {
        startDetached(program);
        return;
    }
    const std::optional<QStringList> contained = containedCommand(program);
    configure();
    m_process.setProgram(contained ? contained->first() : program);
    m_process.setArguments(contained ? contained->mid(1) : m_launch.arguments);
    m_process.start();
    m_groupId = pid_t(m_process.processId());
}

// The command line that keeps a contained child in its namespace or its scope; none where it runs
// as itself.
std::optional<QStringList> LinuxChildProcess::containedCommand(const QString& program)
{
    if (!m_launch.contained) {
        return std::nullopt;
    }
    if (m_means.pidNamespace) {
        return ChildContainment::inOwnPidNamespace(*m_means.pidNamespace, program, m_launch.arguments);
    }
    if (!m_means.serviceManager || !leadsToServiceManager(m_launch.environment)) {
        m_kept = true;
        return ChildContainment::underKeeper(program, m_launch.arguments);
    }
    m_scope = ChildContainment::newScopeName();
    return ChildContainment::inScope(*m_means.serviceManager, m_scope, program, m_launch.arguments);
}

void LinuxChildProcess::startDetached(const QString& program)
{
    m_process.setProcessEnvironment(m_launch.environment.inheritsFromParent() ? QProcessEnvironment()
                                                                              : m_launch.environment);
    m_process.setWorkingDirectory(m_launch.workingDirectory);
    m_process.setStandardInputFile(QProcess::nullDevice());
    m_process.setStandardOutputFile(QProcess::nullDevice());
    m_process.setStandardErrorFile(QProcess::nullDevice());
    // Runs between fork and exec: async-signal-safe calls only. No group, no death signal.
    m_process.setChildProcessModifier([] {
        sigset_t none;
        ::sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::signal(SIGPIPE, SIG_DFL);
        ::signal(SIGINT, SIG_DFL);
    });
    m_process.setProgram(program);
    m_process.setArguments(m_launch.arguments);
    const bool started = m_process.startDetached();
    const QString reason = started ? QString() : m_process.errorString();
    QMetaObject::invokeMethod(
        this, [this, started, reason] { started ? finish(ChildExit::exited(0)) : onFailedToStart(reason); },
        Qt::QueuedConnection);
}

void LinuxChildProcess::configure()
{
    // One made with InheritFromParent would make QProcess hand on the application's.
    m_process.setProcessEnvironment(m_launch.environment.inheritsFromParent() ? QProcessEnvironment()
                                                                              : m_launch.environment);
    m_process.setWorkingDirectory(m_launch.workingDirectory);
    if (m_launch.input == ChildChannel::Null) {
        m_process.setStandardInputFile(QProcess::nullDevice());
    }
    if (m_launch.output == ChildChannel::Null) {
        m_process.setStandardOutputFile(QProcess::nullDevice());
    }
    if (m_launch.error == ChildChannel::Null) {
        m_process.setStandardErrorFile(QProcess::nullDevice());
    }
    // Runs in the child between fork and exec: async-signal-safe calls only.
    const pid_t parent = ::getpid();
    const bool ownSession = m_launch.ownSession;
    const bool kept = m_kept;
    m_process.setChildProcessModifier([parent, ownSession, kept] {
        if (ownSession) {
            ::setsid();
        } else {
            ::setpgid(0, 0);
        }
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The parent may have died before the request was made: then nobody will send it.
        if (::getppid() != parent) {
            ::_exit(127);
        }
        sigset_t none;
        ::sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::signal(SIGPIPE, SIG_DFL);
        // A background start may have left it ignored: the child must be able to be interrupted.
        ::signal(SIGINT, SIG_DFL);
        // The keeper's shell gets what is orphaned below it, however it left the session.
        if (kept) {
            ::prctl(PR_SET_CHILD_SUBREAPER, 1);
        }
    });
}

qint64 LinuxChildProcess::processId() const
{
    return m_process.state() == QProcess::Running ? m_process.processId() : 0;
}

bool LinuxChildProcess::isRunning() const
{
    return m_process.state() == QProcess::Running;
}

void LinuxChildProcess::write(const QByteArray& data)
{
    if (m_launch.input != ChildChannel::Pipe || m_process.state() == QProcess::NotRunning) {
        return;
    }
    m_process.write(data);
}

void LinuxChildProcess::closeInput()
{
    if (m_launch.input == ChildChannel::Pipe) {
        m_process.closeWriteChannel();
    }
}

void LinuxChildProcess::stop()
{
    if (!m_launch.detached) {
        beginStopping(ChildExit::Kind::Stopped);
    }
}

void LinuxChildProcess::interrupt()
{
    if (!m_ending && isRunning()) {
        sendSignal(SIGINT);
    }
}

void LinuxChildProcess::onStarted()
{
    if (m_launch.timeout) {
        m_timeout.start(*m_launch.timeout);
    }
    if (std::exchange(m_stopWhenStarted, false)) {
        const ChildExit::Kind why = *m_ending;
        m_ending.reset();
        beginStopping(why);
    }
}

void LinuxChildProcess::beginStopping(ChildExit::Kind why)
{
    if (m_ending || m_finished) {
        return;
    }
    m_ending = why;
    if (m_process.state() != QProcess::Running) {
        // Between fork and exec the child may not be in its own group yet: wait for the exec.
        m_stopWhenStarted = m_process.state() == QProcess::Starting;
        return;
    }
    m_timeout.stop();
    sendSignal(SIGTERM);
    m_grace.start(m_launch.stopGrace);
}

// Only while QProcess has not reaped the child: until then its number (and its group's) are its own.
void LinuxChildProcess::sendSignal(int signal)
{
    const pid_t pid = pid_t(m_process.processId());
    if (pid <= 0) {
        return;
    }
    // A killed keeper cannot end what is below it: that goes first.
    if (m_kept && signal == SIGKILL) {
        ChildContainment::killDescendants(pid);
    }
    if (m_launch.stopWholeGroup && ::kill(-pid, signal) == 0) {
        return;
    }
    ::kill(pid, signal);
}

void LinuxChildProcess::readStream(ChildStream stream)
{
    const bool output = stream == ChildStream::Output;
    // A stream sent to /dev/null has nothing to read; asking QProcess would only warn.
    if ((output ? m_launch.output : m_launch.error) == ChildChannel::Null) {
        return;
    }
    const QByteArray data = output ? m_process.readAllStandardOutput() : m_process.readAllStandardError();
    (output ? m_outputLines : m_errorLines).append(data, [this, stream](const QByteArray& line, bool cut) {
        Q_EMIT lineRead(stream, line, cut);
    });
}

void LinuxChildProcess::onFailedToStart(const QString& reason)
{
    finish(ChildExit::failedToStart(reason));
}

void LinuxChildProcess::onFinished(int exitCode, QProcess::ExitStatus status)
{
    const bool crashed = status == QProcess::CrashExit;
    // What the child started and left behind (when it obeyed SIGTERM, or ended by itself where the
    // launch asks) goes now. The group's number cannot have been handed out again while members
    // hold it; with none left the call finds nobody.
    if (m_launch.stopWholeGroup && m_groupId > 0 &&
        (m_ending || m_launch.endGroupAtExit || m_launch.contained)) {
        ::kill(-m_groupId, SIGKILL);
    }
    endWhatIsLeft();
    if (!m_ending) {
        finish(crashed ? ChildExit::signaled(exitCode) : ChildExit::exited(exitCode));
        return;
    }
    finish(ChildExit{*m_ending, crashed ? 0 : exitCode, crashed ? exitCode : 0, {}});
}

void LinuxChildProcess::finish(const ChildExit& exit)
{
    if (std::exchange(m_finished, true)) {
        return;
    }
    m_timeout.stop();
    m_grace.stop();
    readStream(ChildStream::Output);
    readStream(ChildStream::Error);
    const auto emitLine = [this](ChildStream stream) {
        return [this, stream](const QByteArray& line, bool cut) { Q_EMIT lineRead(stream, line, cut); };
    };
    m_outputLines.finish(emitLine(ChildStream::Output));
    m_errorLines.finish(emitLine(ChildStream::Error));
    // Last: a handler may delete this object.
    Q_EMIT finished(exit);
}

// A contained child's scope, and its session outside a PID namespace (which has taken its own
// along): what left the group is still in them. The session's number is the child's.
void LinuxChildProcess::endWhatIsLeft()
{
    if (!m_scope.isEmpty()) {
        ChildContainment::endScope(*m_means.serviceManager, std::exchange(m_scope, QString()));
    }
    if (m_launch.contained && m_launch.ownSession && m_groupId > 0) {
        ChildContainment::killSession(m_groupId);
    }
}

std::unique_ptr<ChildProcess> LinuxChildProcessLauncher::start(const ChildProcessLaunch& launch)
{
    ChildContainment::Means means;
    if (launch.contained) {
        means = m_means ? *m_means : ChildContainment::onThisSystem();
    }
    auto child = std::make_unique<LinuxChildProcess>(launch, std::move(means));
    child->start();
    return child;
}
