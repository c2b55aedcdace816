#include "Services/Network/StorageTransfer.h"

#include "Platform/PrivateFile.h"

#include <QFile>
#include <QObject>
#include <QThreadPool>
#include <QtConcurrent>

#include <QCoroFuture>

#include <curl/curl.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace {

// Large blocks: an upload hands the socket up to 2 MiB at a time, a download takes what arrives
// in up to 1 MiB.
constexpr long kUploadBufferBytes = 2 * 1024 * 1024;
constexpr long kDownloadBufferBytes = 1024 * 1024;
constexpr int kThreads = 4;
// Progress reaches the caller at most once per this many bytes (and at the end).
constexpr qint64 kProgressStepBytes = 256 * 1024;

void initialiseCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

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

struct StorageTransfer::Engine
{
    Engine()
    {
        initialiseCurlOnce();
        pool.setObjectName(QStringLiteral("kestro.storage"));
        pool.setMaxThreadCount(kThreads);
        share = curl_share_init();
        curl_share_setopt(share, CURLSHOPT_LOCKFUNC, &Engine::lock);
        curl_share_setopt(share, CURLSHOPT_UNLOCKFUNC, &Engine::unlock);
        curl_share_setopt(share, CURLSHOPT_USERDATA, this);
        curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT);
        curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
        curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
    }

    ~Engine()
    {
        stopping.store(true);
        pool.waitForDone();
        curl_share_cleanup(share);
    }

    static void lock(CURL*, curl_lock_data data, curl_lock_access, void* self)
    {
        static_cast<Engine*>(self)->locks.at(std::size_t(data)).lock();
    }
    static void unlock(CURL*, curl_lock_data data, void* self)
    {
        static_cast<Engine*>(self)->locks.at(std::size_t(data)).unlock();
    }

    QThreadPool pool;
    std::atomic<bool> stopping{false};
    CURLSH* share = nullptr;
    std::array<std::mutex, CURL_LOCK_DATA_LAST> locks;
};

namespace {

// One transfer as its curl callbacks see it, on the road's thread.
struct Job
{
    enum class Method
    {
        put,
        get
    };
    Method method = Method::put;
    QUrl url;
    QByteArray contentType;
    CancelToken cancel;
    const std::atomic<bool>* stopping = nullptr;
    StorageTransfer::Progress report;
    qint64 reported = -1;

    // What a PUT sends: a range of an open file, or bytes in memory.
    int sourceFd = -1;
    qint64 sourceStart = 0;
    QByteArray bytes;
    qint64 bodyLength = 0;
    qint64 sent = 0;

    // Where a GET's body goes; a PUT's answer body is only counted.
    int sinkFd = -1;
    qint64 maxBodyBytes = StorageTransfer::kMaxAnswerBytes;
    qint64 received = 0;
    bool overBound = false;
    int fileError = 0;

    const char* verb() const { return method == Method::put ? "PUT" : "GET"; }
    StorageFailure failure(StorageFailure::Kind kind, const QString& what) const
    {
        return {kind, QStringLiteral("%1 (%2 %3)")
                          .arg(what, QLatin1String(verb()), StorageTransfer::addressForLog(url))};
    }
    void progress(qint64 done, qint64 total, bool last)
    {
        if (!report || done == reported || (!last && done - reported < kProgressStepBytes)) {
            return;
        }
        reported = done;
        report(done, total);
    }
};

size_t readBody(char* buffer, size_t size, size_t count, void* data)
{
    Job& job = *static_cast<Job*>(data);
    const qint64 wanted = std::min<qint64>(qint64(size * count), job.bodyLength - job.sent);
    if (wanted <= 0) {
        return 0;
    }
    if (job.sourceFd < 0) {
        std::memcpy(buffer, job.bytes.constData() + job.sent, std::size_t(wanted));
        job.sent += wanted;
        return std::size_t(wanted);
    }
    ssize_t got = 0;
    do {
        got = ::pread(job.sourceFd, buffer, std::size_t(wanted), job.sourceStart + job.sent);
    } while (got < 0 && errno == EINTR);
    if (got <= 0) {
        // A file that shrank under the upload cannot give what its length promised.
        job.fileError = got < 0 ? errno : EIO;
        return CURL_READFUNC_ABORT;
    }
    job.sent += got;
    return std::size_t(got);
}

// curl rewinds the body when it sends the request again on a fresh connection.
int seekBody(void* data, curl_off_t offset, int origin)
{
    Job& job = *static_cast<Job*>(data);
    if (origin != SEEK_SET || offset < 0 || offset > job.bodyLength) {
        return CURL_SEEKFUNC_FAIL;
    }
    job.sent = offset;
    return CURL_SEEKFUNC_OK;
}

size_t writeBody(char* data, size_t size, size_t count, void* userdata)
{
    Job& job = *static_cast<Job*>(userdata);
    const std::size_t length = size * count;
    job.received += qint64(length);
    if (job.received > job.maxBodyBytes) {
        job.overBound = true;
        return 0;
    }
    if (job.sinkFd >= 0 &&
        !PrivateFile::writeAll(job.sinkFd, QByteArrayView(data, qsizetype(length)), job.fileError)) {
        return 0;
    }
    return length;
}

int onProgress(void* data, curl_off_t downloadTotal, curl_off_t downloaded, curl_off_t uploadTotal,
               curl_off_t uploaded)
{
    Job& job = *static_cast<Job*>(data);
    if (job.cancel.isCancelled() || job.stopping->load(std::memory_order_relaxed)) {
        return 1;
    }
    if (job.method == Job::Method::put) {
        job.progress(uploaded, uploadTotal, false);
    } else {
        job.progress(downloaded, downloadTotal, false);
    }
    return 0;
}

std::optional<QByteArray> etagOf(CURL* easy)
{
    curl_header* header = nullptr;
    if (curl_easy_header(easy, "ETag", 0, CURLH_HEADER, -1, &header) != CURLHE_OK) {
        return std::nullopt;
    }
    return QByteArray(header->value);
}

struct EasyCleanup
{
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct ListCleanup
{
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

StorageTransfer::Outcome judge(CURL* easy, CURLcode code, Job& job)
{
    using Kind = StorageFailure::Kind;
    if (job.fileError) {
        return makeError(job.failure(Kind::file, errnoText(job.fileError)));
    }
    if (code == CURLE_ABORTED_BY_CALLBACK) {
        return makeError(job.failure(Kind::cancelled, QStringLiteral("cancelled")));
    }
    if (job.overBound && job.method == Job::Method::put) {
        return makeError(StorageFailure{Kind::answerTooLong,
                                        QStringLiteral("the storage answer was longer than %1 bytes from %2")
                                            .arg(job.maxBodyBytes)
                                            .arg(StorageTransfer::addressForLog(job.url))});
    }
    if (job.overBound || code == CURLE_FILESIZE_EXCEEDED) {
        return makeError(
            job.failure(Kind::tooLarge, QStringLiteral("larger than %1 bytes").arg(job.maxBodyBytes)));
    }
    if (code != CURLE_OK) {
        return makeError(job.failure(Kind::transport, QString::fromLatin1(curl_easy_strerror(code))));
    }
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    if (job.method == Job::Method::put) {
        job.progress(job.sent, job.bodyLength, true);
    } else {
        job.progress(job.received, job.received, true);
    }
    return StorageTransfer::Answer{int(status), etagOf(easy), job.received};
}

StorageTransfer::Outcome perform(StorageTransfer::Engine& engine, Job& job)
{
    std::unique_ptr<CURL, EasyCleanup> handle(curl_easy_init());
    CURL* easy = handle.get();
    if (!easy) {
        return makeError(job.failure(StorageFailure::Kind::transport, QStringLiteral("out of memory")));
    }
    job.stopping = &engine.stopping;
    const QByteArray address = job.url.toEncoded();
    curl_easy_setopt(easy, CURLOPT_URL, address.constData());
    curl_easy_setopt(easy, CURLOPT_SHARE, engine.share);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, long(StorageTransfer::kIdleTimeoutSeconds));
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, long(StorageTransfer::kIdleTimeoutSeconds));
    curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, kDownloadBufferBytes);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &writeBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &job);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &onProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &job);
    std::unique_ptr<curl_slist, ListCleanup> headers;
    if (job.method == Job::Method::put) {
        // No "Expect: 100-continue" round trip before the body.
        curl_slist* list = curl_slist_append(nullptr, "Expect:");
        if (!job.contentType.isEmpty()) {
            list = curl_slist_append(list, QByteArray("Content-Type: " + job.contentType).constData());
        }
        headers.reset(list);
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, list);
        curl_easy_setopt(easy, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(easy, CURLOPT_INFILESIZE_LARGE, curl_off_t(job.bodyLength));
        curl_easy_setopt(easy, CURLOPT_UPLOAD_BUFFERSIZE, kUploadBufferBytes);
        curl_easy_setopt(easy, CURLOPT_READFUNCTION, &readBody);
        curl_easy_setopt(easy, CURLOPT_READDATA, &job);
        curl_easy_setopt(easy, CURLOPT_SEEKFUNCTION, &seekBody);
        curl_easy_setopt(easy, CURLOPT_SEEKDATA, &job);
    } else {
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(job.maxBodyBytes));
    }
    const CURLcode code = curl_easy_perform(easy);
    return judge(easy, code, job);
}

// Runs the job on the road's thread and answers on the caller's, progress relayed to it.
QCoro::Task<StorageTransfer::Outcome> run(StorageTransfer::Engine& engine, std::shared_ptr<Job> job)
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

StorageTransfer::StorageTransfer() : m_engine(std::make_unique<Engine>()) {}

StorageTransfer::~StorageTransfer() = default;

QString StorageTransfer::addressForLog(const QUrl& url)
{
    return url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo).toString();
}

QCoro::Task<StorageTransfer::Outcome> StorageTransfer::putFile(QUrl url, FileBody body, Progress onSent,
                                                               CancelToken cancel)
{
    auto job = std::make_shared<Job>();
    job->url = std::move(url);
    job->contentType = std::move(body.contentType);
    job->cancel = std::move(cancel);
    job->report = std::move(onSent);
    job->sourceFd = openForReading(body.path);
    if (job->sourceFd < 0) {
        co_return makeError(job->failure(StorageFailure::Kind::file, errnoText(errno)));
    }
    const qint64 size = ::lseek(job->sourceFd, 0, SEEK_END);
    if (size < 0) {
        const int error = errno;
        ::close(job->sourceFd);
        co_return makeError(job->failure(StorageFailure::Kind::file, errnoText(error)));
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
    auto job = std::make_shared<Job>();
    job->url = std::move(url);
    job->bodyLength = bytes.size();
    job->bytes = std::move(bytes);
    job->cancel = std::move(cancel);
    job->report = std::move(onSent);
    co_return co_await run(*m_engine, job);
}

QCoro::Task<StorageTransfer::Outcome> StorageTransfer::getToFile(QUrl url, QString path, qint64 maxBytes,
                                                                 Progress onReceived, CancelToken cancel)
{
    auto job = std::make_shared<Job>();
    job->method = Job::Method::get;
    job->url = std::move(url);
    job->maxBodyBytes = maxBytes;
    job->cancel = std::move(cancel);
    job->report = std::move(onReceived);
    job->sinkFd = ::open(QFile::encodeName(path).constData(),
                         O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (job->sinkFd < 0) {
        co_return makeError(job->failure(StorageFailure::Kind::file, errnoText(errno)));
    }
    Outcome outcome = co_await run(*m_engine, job);
    if (::close(job->sinkFd) != 0 && outcome) {
        co_return makeError(job->failure(StorageFailure::Kind::file, errnoText(errno)));
    }
    co_return outcome;
}
