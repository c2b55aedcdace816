// The entry of the module kestro-storage: the storage road's HTTP side over libcurl, loaded with
// libcurl and the libraries behind it (TLS, HTTP/2, name lookups) at the first transfer, never at
// the start.
#include "Platform/PrivateFile.h"
#include "Services/Network/StorageJob.h"
#include "Services/Network/StorageTransfer.h"

#include <curl/curl.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <unistd.h>
#include <vector>

namespace {

// Large blocks: an upload hands the socket up to 2 MiB at a time, a download takes what arrives
// in up to 1 MiB.
constexpr long kUploadBufferBytes = 2 * 1024 * 1024;
constexpr long kDownloadBufferBytes = 1024 * 1024;
constexpr long kIdleTimeoutSeconds = StorageTransfer::kIdleTimeoutSeconds;

size_t readBody(char* buffer, size_t size, size_t count, void* data)
{
    StorageJob& job = *static_cast<StorageJob*>(data);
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
    StorageJob& job = *static_cast<StorageJob*>(data);
    if (origin != SEEK_SET || offset < 0 || offset > job.bodyLength) {
        return CURL_SEEKFUNC_FAIL;
    }
    job.sent = offset;
    return CURL_SEEKFUNC_OK;
}

size_t writeBody(char* data, size_t size, size_t count, void* userdata)
{
    StorageJob& job = *static_cast<StorageJob*>(userdata);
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
    StorageJob& job = *static_cast<StorageJob*>(data);
    if (job.stopped()) {
        return 1;
    }
    if (job.pastTimeBound()) {
        job.overTime = true;
        return 1;
    }
    if (job.method == StorageJob::Method::put) {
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

StorageExchange exchangeOf(CURL* easy, CURLcode code)
{
    using End = StorageExchange::End;
    switch (code) {
    case CURLE_OK: {
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        return {End::answered, {}, int(status), etagOf(easy)};
    }
    case CURLE_ABORTED_BY_CALLBACK:
        return {End::stopped, {}, 0, std::nullopt};
    case CURLE_FILESIZE_EXCEEDED:
        return {End::overLimit, {}, 0, std::nullopt};
    default:
        return {End::failed, QString::fromLatin1(curl_easy_strerror(code)), 0, std::nullopt};
    }
}

struct ShareCleanup
{
    void operator()(CURLSH* share) const { curl_share_cleanup(share); }
};
using Share = std::unique_ptr<CURLSH, ShareCleanup>;

// The shares of the transfers that run at once. libcurl does not support one connection cache
// used by concurrent threads, so each share (its connections, name lookups and TLS sessions)
// serves one transfer at a time: a transfer takes a free one, or a new one when every share is
// busy, and gives it back with its connections kept for the next transfer. There are never more
// shares than transfers that ran at once (the road's threads).
class ShareLanes
{
public:
    ShareLanes()
    {
        static std::once_flag once;
        std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    }

    CURLSH* take()
    {
        std::lock_guard lock(m_mutex);
        if (!m_free.empty()) {
            CURLSH* share = m_free.back();
            m_free.pop_back();
            return share;
        }
        Share share(curl_share_init());
        if (!share) {
            return nullptr;
        }
        curl_share_setopt(share.get(), CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT);
        curl_share_setopt(share.get(), CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
        curl_share_setopt(share.get(), CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
        m_all.push_back(std::move(share));
        return m_all.back().get();
    }

    void give(CURLSH* share)
    {
        std::lock_guard lock(m_mutex);
        m_free.push_back(share);
    }

private:
    std::mutex m_mutex;
    std::vector<Share> m_all;
    std::vector<CURLSH*> m_free;
};

// A share taken for one transfer, given back when the transfer is over (its easy handle gone).
class TakenShare
{
public:
    explicit TakenShare(ShareLanes& lanes) : m_lanes(lanes), m_share(lanes.take()) {}
    ~TakenShare()
    {
        if (m_share) {
            m_lanes.give(m_share);
        }
    }
    TakenShare(const TakenShare&) = delete;
    TakenShare& operator=(const TakenShare&) = delete;

    CURLSH* get() const { return m_share; }

private:
    ShareLanes& m_lanes;
    CURLSH* m_share;
};

void setUpload(CURL* easy, StorageJob& job, std::unique_ptr<curl_slist, ListCleanup>& headers)
{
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
}

class CurlStorageSession final : public StorageSession
{
public:
    StorageExchange perform(StorageJob& job) override
    {
        // The share outlives the easy handle that uses it.
        const TakenShare share(m_lanes);
        std::unique_ptr<CURL, EasyCleanup> handle(curl_easy_init());
        CURL* easy = handle.get();
        if (!easy || !share.get()) {
            return {StorageExchange::End::failed, QStringLiteral("out of memory"), 0, std::nullopt};
        }
        const QByteArray address = job.url.toEncoded();
        curl_easy_setopt(easy, CURLOPT_URL, address.constData());
        curl_easy_setopt(easy, CURLOPT_SHARE, share.get());
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, kIdleTimeoutSeconds);
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, kIdleTimeoutSeconds);
        curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, kDownloadBufferBytes);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &writeBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &job);
        curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &onProgress);
        curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &job);
        std::unique_ptr<curl_slist, ListCleanup> headers;
        if (job.method == StorageJob::Method::put) {
            setUpload(easy, job, headers);
        } else {
            curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(job.maxBodyBytes));
        }
        return exchangeOf(easy, curl_easy_perform(easy));
    }

private:
    ShareLanes m_lanes;
};

} // namespace

extern "C" __attribute__((visibility("default"))) const void* kestro_module_entry()
{
    static const StorageModuleEntry entry{
        []() -> std::unique_ptr<StorageSession> { return std::make_unique<CurlStorageSession>(); },
    };
    return &entry;
}
