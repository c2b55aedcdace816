#include "Platform/Linux/TmuxMultiplexer.h"

#include "Platform/ChildProcess.h"

#include <QUuid>

#include <chrono>

namespace {

constexpr std::chrono::seconds kTmuxTimeout{3};
constexpr qsizetype kTmuxOutputBytes = 4096;

} // namespace

TmuxMultiplexer::TmuxMultiplexer(ChildProcessLauncher& processes, QProcessEnvironment environment)
    : m_processes(processes), m_environment(std::move(environment))
{
    // The socket is always named: a TMUX of this application's own must not choose the server.
    m_environment.remove(QStringLiteral("TMUX"));
}

// What tmux printed, when it ran the commands to their end without an error.
QCoro::Task<std::optional<QByteArray>> TmuxMultiplexer::tmux(Pane pane, QStringList arguments,
                                                             std::optional<QByteArray> input)
{
    ChildProcessLaunch launch;
    launch.program = QStringLiteral("tmux");
    launch.arguments = QStringList{QStringLiteral("-S"), pane.socket} + arguments;
    launch.environment = m_environment;
    launch.input = ChildChannel::Null;
    launch.timeout = kTmuxTimeout;
    const CollectedOutput result = co_await m_processes.run(launch, kTmuxOutputBytes, std::move(input));
    if (!result.exit.succeeded() || result.overflowed) {
        co_return std::nullopt;
    }
    co_return result.output;
}

QCoro::Task<std::optional<TerminalMultiplexer::PaneState>> TmuxMultiplexer::paneState(Pane pane)
{
    // A target that names no pane prints nothing. The terminal's path comes last: it is the one
    // field that could hold a blank.
    const std::optional<QByteArray> answer = co_await tmux(
        pane, {QStringLiteral("display-message"), QStringLiteral("-p"), QStringLiteral("-t"), pane.pane,
               QStringLiteral("#{pane_id} #{pane_pid} #{pane_synchronized} #{pane_tty}")});
    const QString line = QString::fromUtf8(answer.value_or(QByteArray()).trimmed());
    const QStringList fields = line.split(u' ');
    bool ok = false;
    const qint64 process = fields.value(1).toLongLong(&ok);
    if (fields.size() < 4 || fields.constFirst() != pane.pane || !ok || process <= 0) {
        co_return std::nullopt;
    }
    const QString terminal = line.section(u' ', 3);
    co_return PaneState{process, terminal, fields.at(2) != QStringLiteral("0")};
}

QCoro::Task<bool> TmuxMultiplexer::paste(Pane pane, QString text)
{
    const QString buffer = QStringLiteral("kestro-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    const std::optional<QByteArray> pasted =
        co_await tmux(pane,
                      {QStringLiteral("load-buffer"), QStringLiteral("-b"), buffer, QStringLiteral("-"),
                       QStringLiteral(";"), QStringLiteral("paste-buffer"), QStringLiteral("-d"),
                       QStringLiteral("-p"), QStringLiteral("-b"), buffer, QStringLiteral("-t"), pane.pane},
                      text.toUtf8());
    if (!pasted) {
        // A pane gone between the two commands leaves the buffer behind with the text in it.
        co_await tmux(pane, {QStringLiteral("delete-buffer"), QStringLiteral("-b"), buffer});
    }
    co_return pasted.has_value();
}

QCoro::Task<bool> TmuxMultiplexer::pressReturn(Pane pane)
{
    const std::optional<QByteArray> pressed = co_await tmux(
        pane, {QStringLiteral("send-keys"), QStringLiteral("-t"), pane.pane, QStringLiteral("Enter")});
    co_return pressed.has_value();
}
