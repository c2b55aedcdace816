/*
 * Runs the agent-desktop command once per topic, one after the other, takes the text out of each
 * JSON answer and keeps the joined result in a process-wide cache keyed by helpers folder.
 * prepare() is the entry that does not wait: it marks the folder as being gathered and starts a
 * detached coroutine, which clears the mark at the end whether or not the gathering succeeded.
 */
#include "Services/CodingAgents/Drivers/AgentDesktopSkills.h"

#include "Platform/ChildProcess.h"

#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

namespace AgentDesktopSkills {

namespace {

QHash<QString, QString>& cache()
{
    static QHash<QString, QString> references;
    return references;
}

QSet<QString>& gathering()
{
    static QSet<QString> folders;
    return folders;
}

// One topic's run: its output when it ended by itself (whatever its exit status), else none.
QCoro::Task<std::optional<QByteArray>> run(ChildProcessLauncher& processes, QString program, QString topic,
                                           std::chrono::milliseconds limit)
{
    ChildProcessLaunch launch;
    launch.program = std::move(program);
    launch.arguments = {QStringLiteral("skills"), QStringLiteral("get"), std::move(topic)};
    launch.environment = QProcessEnvironment::systemEnvironment();
    launch.input = ChildChannel::Null;
    launch.error = ChildChannel::Null;
    launch.timeout = limit;

    const CollectedOutput done = co_await processes.run(std::move(launch), 4 * 1024 * 1024);
    co_return done.exit.kind == ChildExit::Kind::Exited ? std::optional(done.output) : std::nullopt;
}

// The folder is taken by value so that it lives in the coroutine's frame across the wait. On
// success the cache is filled before the mark goes, so prepare() finds the folder in one or the
// other throughout.
QCoro::Task<> gatherOnce(ChildProcessLauncher& processes, QString helpers)
{
    co_await gather(processes, helpers);
    gathering().remove(helpers);
}

} // namespace

const QStringList& topics()
{
    static const QStringList names{QStringLiteral("desktop"), QStringLiteral("platform")};
    return names;
}

// Missing keys read as empty objects, so one check at the end is enough: {"data":{"content":"x"}}
// gives "x", while a number in content or output that is not JSON gives none. An empty string
// still counts as an answer.
std::optional<QString> content(const QByteArray& output)
{
    const QJsonDocument document = QJsonDocument::fromJson(output);
    const QJsonValue text =
        document.object().value(QStringLiteral("data")).toObject().value(QStringLiteral("content"));
    if (!document.isObject() || !text.isString()) {
        return std::nullopt;
    }
    return text.toString();
}

QString reference(const QStringList& texts)
{
    return QStringLiteral("## Справка agent-desktop\n\n") + texts.join(QStringLiteral("\n\n---\n\n"));
}

std::optional<QString> cached(const QString& helpers)
{
    const auto found = cache().constFind(helpers);
    return found == cache().constEnd() ? std::nullopt : std::optional(*found);
}

QCoro::Task<std::optional<QString>> gather(ChildProcessLauncher& processes, QString helpers,
                                           std::chrono::milliseconds limit)
{
    QStringList texts;
    for (const QString& topic : topics()) {
        const std::optional<QByteArray> output =
            co_await run(processes, helpers + QStringLiteral("/agent-desktop"), topic, limit);
        const std::optional<QString> text = output ? content(*output) : std::nullopt;
        // The first topic that fails ends the gathering, and texts already read are dropped, so
        // the cache holds no partial reference.
        if (!text) {
            co_return std::nullopt;
        }
        texts.append(*text);
    }
    const QString gathered = reference(texts);
    cache().insert(helpers, gathered);
    co_return gathered;
}

void prepare(ChildProcessLauncher& processes, const std::optional<QString>& helpers)
{
    if (!helpers || cache().contains(*helpers) || gathering().contains(*helpers)) {
        return;
    }
    // Marked before the start because the coroutine runs at once up to its first real wait; if it
    // finished there, a mark set afterwards would stay and block later attempts.
    gathering().insert(*helpers);
    // The task runs on by itself once its handle is dropped.
    (void)gatherOnce(processes, *helpers);
}

} // namespace AgentDesktopSkills
