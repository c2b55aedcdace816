#pragma once

#include "Core/Base/CancelToken.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// One storage transfer as the road's thread runs it (StorageTransfer): what it sends or where its
// body goes, and what the transfer learned on the way (bytes moved, a file error, an answer past
// its bound).
struct StorageJob
{
    enum class Method
    {
        put,
        get
    };
    // Bytes moved so far and the whole when known (0 otherwise).
    using Progress = std::function<void(qint64 done, qint64 total)>;
    // Progress reaches the caller at most once per this many bytes (and at the end).
    static constexpr qint64 kProgressStepBytes = 256 * 1024;

    Method method = Method::put;
    QUrl url;
    QByteArray contentType;
    CancelToken cancel;
    const std::atomic<bool>* stopping = nullptr;
    Progress report;
    qint64 reported = -1;

    // What a PUT sends: a range of an open file, or bytes in memory.
    int sourceFd = -1;
    qint64 sourceStart = 0;
    QByteArray bytes;
    qint64 bodyLength = 0;
    qint64 sent = 0;

    // Where a GET's body goes; a PUT's answer body is only counted up to maxBodyBytes.
    int sinkFd = -1;
    qint64 maxBodyBytes = 0;
    qint64 received = 0;
    bool overBound = false;
    int fileError = 0;

    // The whole transfer's time bound (StorageTransfer::TimeBound), from `started`.
    std::chrono::steady_clock::time_point started;
    int baseSeconds = 0;
    qint64 floorBytesPerSecond = 1;
    bool overTime = false;

    bool stopped() const
    {
        return cancel.isCancelled() || (stopping && stopping->load(std::memory_order_relaxed));
    }
    // True once the transfer has taken longer than what it has moved allows.
    bool pastTimeBound() const
    {
        const qint64 moved = sent + received;
        const auto allowed =
            std::chrono::seconds(baseSeconds) +
            std::chrono::milliseconds(moved * 1000 / std::max<qint64>(floorBytesPerSecond, 1));
        return std::chrono::steady_clock::now() - started > allowed;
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

// How the HTTP side of a transfer ended, before the road judges it against the job.
struct StorageExchange
{
    enum class End
    {
        answered,  // an answer came: its status and ETag
        stopped,   // the job's progress check asked to stop
        overLimit, // a GET's announced or received body past maxBodyBytes
        failed     // no answer: `error` says why
    };
    End end = End::failed;
    QString error;
    int status = 0;
    std::optional<QByteArray> etag;
};

// The HTTP side of the road, in the module "kestro-storage" (libcurl): one session running
// transfers on any number of threads at once, each transfer with connections, name lookups and
// TLS sessions no other running transfer uses, kept for the transfers that come after it.
class StorageSession
{
public:
    virtual ~StorageSession() = default;
    virtual StorageExchange perform(StorageJob& job) = 0;
};

// The table the module "kestro-storage" answers from kestro_module_entry().
struct StorageModuleEntry
{
    std::unique_ptr<StorageSession> (*session)();
};
