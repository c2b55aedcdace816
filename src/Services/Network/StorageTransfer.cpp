#include "Services/Network/StorageTransfer.h"

#include "Platform/PlatformModule.h"
#include "Services/Network/StorageJob.h"

#include <QFile>
#include <QObject>
#include <QThreadPool>
#include <QtConcurrent>

#include <QCoroFuture>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace {

constexpr int kThreads = 4;

QString errnoText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Posts the transfer's progress to the caller's thread: `relay` lives there for as long as the
// transfer runs, and events still queued for it when it goes are dropped with it.
StorageTransfer::Progress relayedTo(QObject* relay, StorageTransfer::Progress progress)
{
    if (!progress) {
        return {};
    }
    return [relay, progress](qint64 done, qint64 total) {
        QMetaObject::invokeMethod(
            relay, [progress, done, total] { progress(done, total); }, Qt::QueuedConnection);
    };
}

} // namespace

// The road's threads and its HTTP session, which comes with the module kestro-storage at the
// first transfer.
struct StorageTransfer::Engine
{
    explicit Engine(TimeBound bound) : timeBound(bound)
    {
        pool.setObjectName(QStringLiteral("kestro.storage"));
        pool.setMaxThreadCount(kThreads);
    }

    ~Engine()
    {
        stopping.store(true);
        pool.waitForDone();
    }

    // Null when the module cannot be loaded.
    StorageSession* session()
    {
        std::call_once(made, [this] {
            if (const auto* entry = module.entry<StorageModuleEntry>()) {
                httpSession = entry->session();
            }
        });
        return httpSession.get();
    }

    const TimeBound timeBound;
    QThreadPool pool;
    std::atomic<bool> stopping{false};
    PlatformModule module{QStringLiteral("kestro-storage")};
    std::once_flag made;
    std::unique_ptr<StorageSession> httpSession;
};

namespace {

const char* verbOf(const StorageJob& job)
{
    return job.method == StorageJob::Method::put ? "PUT" : "GET";
}

StorageFailure failureOf(const StorageJob& job, StorageFailure::Kind kind, const QString& what)
{
    return {kind, QStringLiteral("%1 (%2 %3)")
                      .arg(what, QLatin1String(verbOf(job)), StorageTransfer::addressForLog(job.url))};
}

StorageTransfer::Outcome judge(const StorageExchange& exchange, StorageJob& job)
{
    using Kind = StorageFailure::Kind;
    using End = StorageExchange::End;
    if (job.fileError) {
        return makeError(failureOf(job, Kind::file, errnoText(job.fileError)));
    }
    if (job.overTime) {
        return makeError(failureOf(job, Kind::transport,
                                   QStringLiteral("took %1 s, longer than what it moved allows")
                                       .arg(std::chrono::duration_cast<std::chrono::seconds>(
                                                std::chrono::steady_clock::now() - job.started)
                                                .count())));
    }
    if (exchange.end == End::stopped) {
        return makeError(failureOf(job, Kind::cancelled, QStringLiteral("cancelled")));
    }
    if (job.overBound && job.method == StorageJob::Method::put) {
        return makeError(StorageFailure{Kind::answerTooLong,
                                        QStringLiteral("the storage answer was longer than %1 bytes from %2")
                                            .arg(job.maxBodyBytes)
                                            .arg(StorageTransfer::addressForLog(job.url))});
    }
    if (job.overBound || exchange.end == End::overLimit) {
        return makeError(
            failureOf(job, Kind::tooLarge, QStringLiteral("larger than %1 bytes").arg(job.maxBodyBytes)));
    }
    if (exchange.end != End::answered) {
        return makeError(failureOf(job, Kind::transport, exchange.error));
    }
    if (job.method == StorageJob::Method::put) {
        job.progress(job.sent, job.bodyLength, true);
    } else {
        job.progress(job.received, job.received, true);
    }
    return StorageTransfer::Answer{exchange.status, exchange.etag, job.received};
}

StorageTransfer::Outcome perform(StorageTransfer::Engine& engine, StorageJob& job)
{
    StorageSession* session = engine.session();
    if (!session) {
        return makeError(failureOf(job, StorageFailure::Kind::transport,
                                   QStringLiteral("the module kestro-storage cannot be loaded")));
    }
    job.stopping = &engine.stopping;
    job.baseSeconds = engine.timeBound.baseSeconds;
    job.floorBytesPerSecond = engine.timeBound.floorBytesPerSecond;
    job.started = std::chrono::steady_clock::now();
    return judge(session->perform(job), job);
}

std::shared_ptr<StorageJob> newJob(QUrl url, CancelToken cancel, StorageTransfer::Progress report)
{
    auto job = std::make_shared<StorageJob>();
    job->url = std::move(url);
    job->cancel = std::move(cancel);
    job->report = std::move(report);
    job->maxBodyBytes = StorageTransfer::kMaxAnswerBytes;
    return job;
}

// Runs the job on the road's thread and answers on the caller's, progress relayed to it.
QCoro::Task<StorageTransfer::Outcome> run(StorageTransfer::Engine& engine, std::shared_ptr<StorageJob> job)
{
    auto relay = std::make_unique<QObject>();
    job->report = relayedTo(relay.get(), std::move(job->report));
    StorageTransfer::Engine* road = &engine;
    co_return co_await QtConcurrent::run(&engine.pool, [road, job] { return perform(*road, *job); });
}

int openForReading(const QString& path)
{
    return ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
}

} // namespace

StorageTransfer::StorageTransfer() : StorageTransfer(TimeBound{}) {}

StorageTransfer::StorageTransfer(TimeBound bound) : m_engine(std::make_unique<Engine>(bound)) {}

StorageTransfer::~StorageTransfer() = default;

QString StorageTransfer::addressForLog(const QUrl& url)
{
    return url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo).toString();
}

QCoro::Task<StorageTransfer::Outcome> StorageTransfer::putFile(QUrl url, FileBody body, Progress onSent,
                                                               CancelToken cancel)
{
    auto job = newJob(std::move(url), std::move(cancel), std::move(onSent));
    job->contentType = std::move(body.contentType);
    job->sourceFd = openForReading(body.path);
    if (job->sourceFd < 0) {
        co_return makeError(failureOf(*job, StorageFailure::Kind::file, errnoText(errno)));
    }
    const qint64 size = ::lseek(job->sourceFd, 0, SEEK_END);
    if (size < 0) {
        const int error = errno;
        ::close(job->sourceFd);
        co_return makeError(failureOf(*job, StorageFailure::Kind::file, errnoText(error)));
    }
    job->sourceStart = std::clamp<qint64>(body.offset, 0, size);
    job->bodyLength = std::min(size - job->sourceStart, body.length.value_or(size));
    Outcome outcome = co_await run(*m_engine, job);
    ::close(job->sourceFd);
    co_return outcome;
}

QCoro::Task<StorageTransfer::Outcome> StorageTransfer::putBytes(QUrl url, QByteArray bytes, Progress onSent,
                                                                CancelToken cancel)
{
    auto job = newJob(std::move(url), std::move(cancel), std::move(onSent));
    job->bodyLength = bytes.size();
    job->bytes = std::move(bytes);
    co_return co_await run(*m_engine, job);
}

QCoro::Task<StorageTransfer::Outcome> StorageTransfer::getToFile(QUrl url, QString path, qint64 maxBytes,
                                                                 Progress onReceived, CancelToken cancel)
{
    auto job = newJob(std::move(url), std::move(cancel), std::move(onReceived));
    job->method = StorageJob::Method::get;
    job->maxBodyBytes = maxBytes;
    job->sinkFd = ::open(QFile::encodeName(path).constData(),
                         O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (job->sinkFd < 0) {
        co_return makeError(failureOf(*job, StorageFailure::Kind::file, errnoText(errno)));
    }
    Outcome outcome = co_await run(*m_engine, job);
    if (::close(job->sinkFd) != 0 && outcome) {
        co_return makeError(failureOf(*job, StorageFailure::Kind::file, errnoText(errno)));
    }
    co_return outcome;
}
