/*
 * Turns a child process's line and exit signals into one awaited result, gathering standard output
 * on the way and dropping what arrives on the other stream.
 */
#include "Services/CodingAgents/ChildOutput.h"

#include <QCoroFuture>
#include <QFuture>
#include <QPromise>

#include <memory>

namespace ChildOutput {

QCoro::Task<Run> run(ChildProcessLauncher& processes, ChildProcessLaunch launch)
{
    auto promise = std::make_shared<QPromise<Run>>();
    QFuture<Run> answer = promise->future();
    promise->start();
    auto output = std::make_shared<QByteArray>();
    // The coroutine frame owns the child, so it lives until the answer has arrived. Both
    // connections use the child as context and end with it.
    const std::unique_ptr<ChildProcess> child = processes.start(launch);
    QObject::connect(child.get(), &ChildProcess::lineRead, child.get(),
                     [output](ChildStream stream, const QByteArray& line, bool) {
                         if (stream == ChildStream::Output) {
                             output->append(line).append('\n');
                         }
                     });
    QObject::connect(child.get(), &ChildProcess::finished, child.get(),
                     [promise, output](const ChildExit& exit) {
                         promise->addResult(Run{exit, *output});
                         promise->finish();
                     });
    co_return co_await answer;
}

} // namespace ChildOutput
