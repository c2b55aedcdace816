/*
 * Runs a child to its end as one awaitable call and puts its end into words for logs. Both public
 * runs go through collect(), which starts the child, feeds its input and hands each output line to
 * a keeper; the keeper stores the line or refuses it, and a refusal stops the child. The result is
 * shared by the signal handlers and completed only when finished() arrives.
 */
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
        // Signal 0 means the child left with its own code, so a timeout reads "timed out, stopped
        // by signal 9" or "timed out, stopped with code 0".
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

QCoro::Task<CollectedOutput> ChildProcessLauncher::run(ChildProcessLaunch launch, qsizetype maxOutputBytes,
                                                       std::optional<QByteArray> input)
{
    return collect(
        std::move(launch), maxOutputBytes,
        [maxOutputBytes](CollectedOutput& collected, const QByteArray& line, bool cut) {
            // The 1 is the line feed: with a bound of 10 and 6 bytes held, a line of 3 still fits
            // and one of 4 is refused.
            if (cut || collected.output.size() + line.size() + 1 > maxOutputBytes) {
                return false;
            }
            collected.output.append(line).append('\n');
            return true;
        },
        std::move(input));
}

QCoro::Task<CollectedOutput> ChildProcessLauncher::runForBlock(ChildProcessLaunch launch, MarkedBlock block,
                                                               qsizetype maxBlockBytes)
{
    // The block being read, none outside one.
    auto current = std::make_shared<std::optional<QByteArray>>();
    return collect(std::move(launch), maxBlockBytes,
                   [block = std::move(block), maxBlockBytes, current](CollectedOutput& collected,
                                                                      const QByteArray& line, bool cut) {
                       // Checked before the open block, so a second begin line discards what was
                       // read and starts again. A cut line is only a prefix and never counts as a
                       // marker.
                       if (!cut && line == block.begin) {
                           current->emplace();
                       } else if (!*current) {
                           // Even a cut line is passed over here, so long noise outside a block is
                           // no overflow.
                           return true;
                       } else if (!cut && line == block.end) {
                           // Replaces an earlier block; one left open at the end never gets here.
                           collected.output = std::move(**current);
                           current->reset();
                       } else if (cut || (*current)->size() + line.size() + 1 > maxBlockBytes) {
                           return false;
                       } else {
                           (*current)->append(line).append('\n');
                       }
                       return true;
                   });
}

// The child's end reaches the coroutine through a future: awaiting the child's signals directly
// crashed the application when the child ended (the coroutine library's queued call for the signal
// ran on a wait that no longer existed).
QCoro::Task<CollectedOutput> ChildProcessLauncher::collect(ChildProcessLaunch launch, qsizetype maxLineBytes,
                                                           OutputKeeper keep, std::optional<QByteArray> input)
{
    launch.maxLineBytes = maxLineBytes;
    if (input) {
        launch.input = ChildChannel::Pipe;
    }
    auto promise = std::make_shared<QPromise<CollectedOutput>>();
    QFuture<CollectedOutput> answer = promise->future();
    promise->start();
    auto collected = std::make_shared<CollectedOutput>();
    // Held by this coroutine until the answer is in, since destroying the handle would kill the
    // child.
    const std::unique_ptr<ChildProcess> child = start(launch);
    ChildProcess* raw = child.get();
    QObject::connect(
        raw, &ChildProcess::lineRead, raw,
        [collected, keep = std::move(keep), raw](ChildStream stream, const QByteArray& line, bool cut) {
            if (stream == ChildStream::Error) {
                if (!line.trimmed().isEmpty()) {
                    collected->lastError = line;
                }
                return;
            }
            // Lines may still arrive while the child is stopping; skipping the keeper then leaves
            // the output empty.
            if (collected->overflowed || keep(*collected, line, cut)) {
                return;
            }
            collected->overflowed = true;
            collected->output.clear();
            raw->stop();
        });
    QObject::connect(raw, &ChildProcess::finished, raw, [promise, collected](const ChildExit& exit) {
        collected->exit = exit;
        promise->addResult(std::move(*collected));
        promise->finish();
    });
    if (input) {
        raw->write(*input);
        // Lets a child that reads to the end of its input go on, even when the given input is
        // empty.
        raw->closeInput();
    }
    co_return co_await answer;
}
