#include "Services/CodingAgents/Drivers/ClaudeSession.h"

#include "Core/Base/LogCategory.h"
#include "Services/ContextEngine/SecretMasker.h"

#include <algorithm>

KESTRO_LOGGING_CATEGORY(lcClaudeSession, "ClaudeSession")

ClaudeSession::ClaudeSession(ChildProcessLauncher& launcher) : m_launcher(launcher) {}

ClaudeSession::~ClaudeSession()
{
    // Destroying a handle kills its process group at once: nothing outlives the session.
    if (m_process) {
        m_process->disconnect();
    }
    for (const auto& process : m_stopping) {
        process->disconnect();
    }
}

bool ClaudeSession::isRunning() const
{
    // A child still starting counts: what is written to it waits for it.
    return m_process && !m_exited;
}

void ClaudeSession::start(const ClaudeLaunch& launch)
{
    stop();
    ChildProcessLaunch child;
    child.program = launch.binary;
    child.arguments = launch.arguments;
    child.environment = launch.environment;
    child.workingDirectory = launch.workDir;
    child.maxLineBytes = kMaxLine;
    child.stopGrace = kStopGrace;
    child.stopWholeGroup = true;
    m_stderrTail.clear();
    m_exited = false;
    m_inputClosed = false;
    m_process = m_launcher.start(child);
    ChildProcess* process = m_process.get();
    qCInfo(lcClaudeSession, "claude запущен: %s",
           launch.arguments.contains(QLatin1String("--resume")) ? "продолжение сессии" : "новая сессия");
    QObject::connect(
        process, &ChildProcess::lineRead, process,
        [this, process](ChildStream stream, const QByteArray& line, bool) { onLine(process, stream, line); });
    QObject::connect(process, &ChildProcess::finished, process,
                     [this, process](const ChildExit& exit) { onFinished(process, exit); });
}

void ClaudeSession::stop()
{
    if (!m_process) {
        return;
    }
    std::unique_ptr<ChildProcess> process = std::move(m_process);
    process->disconnect();
    if (m_exited) {
        // Possibly stopped from within one of its own signals: released from the event loop.
        process.release()->deleteLater();
        return;
    }
    process->stop();
    ChildProcess* raw = process.get();
    QObject::connect(raw, &ChildProcess::finished, raw, [this, raw] {
        // Released from the event loop, after the process layer has finished its own delivery.
        auto found = std::ranges::find_if(m_stopping, [raw](const auto& held) { return held.get() == raw; });
        if (found != m_stopping.end()) {
            found->release()->deleteLater();
            m_stopping.erase(found);
        }
    });
    m_stopping.push_back(std::move(process));
}

bool ClaudeSession::send(const QString& text)
{
    return sendJSON(ClaudeInput::user(text));
}

bool ClaudeSession::sendJSON(const QJsonObject& message)
{
    if (!isRunning() || m_inputClosed) {
        return false;
    }
    m_process->write(ClaudeInput::line(message));
    return true;
}

std::optional<QString> ClaudeSession::interrupt()
{
    // The number is used up whether or not the request can be written.
    const QString requestID = QStringLiteral("kes-interrupt-%1").arg(++m_nextRequest);
    if (!sendJSON(ClaudeInput::interrupt(requestID))) {
        return std::nullopt;
    }
    return requestID;
}

void ClaudeSession::closeInput()
{
    if (m_process && !m_inputClosed) {
        m_inputClosed = true;
        m_process->closeInput();
    }
}

void ClaudeSession::signalInterrupt()
{
    if (isRunning()) {
        m_process->interrupt();
    }
}

void ClaudeSession::onLine(ChildProcess* process, ChildStream stream, const QByteArray& line)
{
    if (process != m_process.get()) {
        return;
    }
    if (stream == ChildStream::Error) {
        qCCritical(lcClaudeSession, "claude stderr: %s",
                   qUtf8Printable(SecretMasker::mask(QString::fromUtf8(line))));
        m_stderrTail += QString::fromUtf8(line) + QLatin1Char('\n');
        if (m_stderrTail.size() > kStderrTail) {
            m_stderrTail = m_stderrTail.right(kStderrTail);
        }
        return;
    }
    if (line.trimmed().isEmpty()) {
        return;
    }
    if (onRawLine) {
        onRawLine(line);
    }
    for (const ClaudeEvent& event : ClaudeEvents::parse(line)) {
        // A callback may have stopped or replaced this process: its further events go nowhere.
        if (process != m_process.get() || !onEvent) {
            return;
        }
        onEvent(event);
    }
}

void ClaudeSession::onFinished(ChildProcess* process, const ChildExit& exit)
{
    if (process != m_process.get()) {
        return;
    }
    m_exited = true;
    // A program that never ran is the brain's to report.
    if (exit.kind != ChildExit::Kind::FailedToStart) {
        qCInfo(lcClaudeSession, "claude завершился, код %d",
               exit.kind == ChildExit::Kind::Signaled ? exit.signal : exit.code);
    }
    if (onExit) {
        onExit(exit, m_stderrTail);
    }
}
