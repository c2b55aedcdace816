#include "Platform/ChildProcess.h"

#include <QCoro/QCoroFuture>
#include <QFuture>
#include <QPromise>

QString ChildExit::description() const
{
    switch (kind) {
    case Kind::Exited:
        return QStringLiteral("exited with code %1").arg(code);
    case Kind::Signaled:
        return QStringLiteral("killed by signal %1").arg(signal);
    case Kind::FailedToStart:
        return QStringLiteral("did not start: %1").arg(reason);
    case Kind::Stopped:
    case Kind::TimedOut: {
        const QString ending = signal != 0 ? QStringLiteral("by signal %1").arg(signal)
                                           : QStringLiteral("with code %1").arg(code);
        return (kind == Kind::Stopped ? QStringLiteral("stopped ") : QStringLiteral("timed out, stopped ")) +
               ending;
    }
    }
    return {};
}

QDebug operator<<(QDebug debug, const ChildExit& exit)
{
    const QDebugStateSaver saver(debug);
    debug.noquote() << exit.description();
    return debug;
}

// The child's end reaches the coroutine through a future: awaiting the child's signals directly
// crashed the application when the child ended (the coroutine library's queued call for the signal
// ran on a wait that no longer existed).
QCoro::Task<CollectedOutput> ChildProcessLauncher::run(ChildProcessLaunch launch, qsizetype maxOutputBytes)
{
    launch.maxLineBytes = maxOutputBytes;
    auto promise = std::make_shared<QPromise<CollectedOutput>>();
    QFuture<CollectedOutput> answer = promise->future();
    promise->start();
    auto collected = std::make_shared<CollectedOutput>();
    const std::unique_ptr<ChildProcess> child = start(launch);
    ChildProcess* raw = child.get();
    QObject::connect(raw, &ChildProcess::lineRead, raw,
                     [collected, maxOutputBytes, raw](ChildStream stream, const QByteArray& line, bool cut) {
                         if (stream == ChildStream::Error) {
                             if (!line.trimmed().isEmpty()) {
                                 collected->lastError = line;
                             }
                             return;
                         }
                         if (collected->overflowed) {
                             return;
                         }
                         if (cut || collected->output.size() + line.size() + 1 > maxOutputBytes) {
                             collected->overflowed = true;
                             collected->output.clear();
                             raw->stop();
                             return;
                         }
                         collected->output.append(line).append('\n');
                     });
    QObject::connect(raw, &ChildProcess::finished, raw, [promise, collected](const ChildExit& exit) {
        collected->exit = exit;
        promise->addResult(std::move(*collected));
        promise->finish();
    });
    co_return co_await answer;
}
