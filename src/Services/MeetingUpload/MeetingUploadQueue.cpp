/*
 * Carries calls between the queue's creating thread and the worker's own thread. run() posts a job
 * to the worker, and the worker's token requests are posted back the other way. In both directions
 * a shared Handoff holds the answer, and finishing its promise wakes the coroutine that waits on
 * the future.
 */
#include "Services/MeetingUpload/MeetingUploadQueue.h"

#include "Services/MeetingUpload/MeetingUploadWorker.h"

#include <QFuture>
#include <QPromise>

#include <QCoroFuture>

#include <memory>

namespace {

// Holds one answer on its way between threads. The value must be stored before the promise is
// finished, because the asking side reads it without a lock once the future is done.
template <typename T>
struct Handoff
{
    std::optional<T> value;
    QPromise<void> done;
};

// Asks the token source on the thread of `home` and hands the answer back to the asking thread.
QCoro::Task<> askToken(AccessTokenProvider source, std::shared_ptr<Handoff<std::optional<QString>>> handoff)
{
    handoff->value = co_await source();
    handoff->done.finish();
}

QCoro::Task<std::optional<QString>> tokenFrom(QPointer<QObject> home, AccessTokenProvider source)
{
    auto handoff = std::make_shared<Handoff<std::optional<QString>>>();
    handoff->done.start();
    const QFuture<void> done = handoff->done.future();
    // The call is queued, so the source runs from the event loop of the home object's thread. If
    // that object is gone, the answer is no token.
    const bool posted =
        home && QMetaObject::invokeMethod(
                    home, [source, handoff] { askToken(source, handoff); }, Qt::QueuedConnection);
    if (!posted) {
        co_return std::nullopt;
    }
    co_await qCoro(done).waitForFinished();
    co_return handoff->value.value_or(std::nullopt);
}

QCoro::Task<> runOnWorker(MeetingUploadWorker* worker, QString dir, bool untilProcessed,
                          std::shared_ptr<Handoff<MeetingUploadQueue::RunResult>> handoff)
{
    handoff->value = co_await worker->run(std::move(dir), untilProcessed);
    handoff->done.finish();
}

} // namespace

MeetingUploadQueue::MeetingUploadQueue(QString apiBaseURL, AccessTokenProvider getToken,
                                       UploadMeter::Handler onProgress, MeetingMediaAdopting* adopter,
                                       QObject* parent)
    : QObject(parent)
{
    QPointer<QObject> home(this);
    AccessTokenProvider relayed = [home, getToken] { return tokenFrom(home, getToken); };
    // Created without a parent, because Qt does not move an object that has one to another thread.
    auto* worker =
        new MeetingUploadWorker(std::move(apiBaseURL), std::move(relayed), std::move(onProgress), adopter);
    worker->moveToThread(&m_thread);
    // Qt carries out deferred deletions as a thread finishes, so the worker is destroyed on the
    // thread where it worked.
    connect(&m_thread, &QThread::finished, worker, &QObject::deleteLater);
    m_worker = worker;
    m_thread.setObjectName(QStringLiteral("MeetingUpload"));
    m_thread.start();
}

MeetingUploadQueue::~MeetingUploadQueue()
{
    m_thread.quit();
    // A QThread must not be destroyed while it still runs, so this blocks until its event loop has
    // ended.
    m_thread.wait();
}

QCoro::Task<MeetingUploadQueue::RunResult> MeetingUploadQueue::run(QString dir, bool untilProcessed)
{
    auto handoff = std::make_shared<Handoff<RunResult>>();
    handoff->done.start();
    const QFuture<void> done = handoff->done.future();
    MeetingUploadWorker* worker = m_worker.data();
    QMetaObject::invokeMethod(
        worker, [worker, dir, untilProcessed, handoff] { runOnWorker(worker, dir, untilProcessed, handoff); },
        Qt::QueuedConnection);
    co_await qCoro(done).waitForFinished();
    if (!handoff->value) {
        co_return makeError(
            SecretaryError::of(SecretaryError::Kind::network, QStringLiteral("the upload queue stopped")));
    }
    co_return std::move(*handoff->value);
}
