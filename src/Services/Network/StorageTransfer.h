#pragma once

#include "Core/Base/CancelToken.h"
#include "Core/Base/Result.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

// Why a storage transfer ended without an answer to judge. `detail` names the address without
// its query (a pre-signed address's query is its signature).
struct StorageFailure
{
    enum class Kind
    {
        file,          // the local file could not be opened, read or written
        transport,     // no connection, a broken or cut-off answer, the idle time-out, the time bound
        answerTooLong, // a PUT's answer body past kMaxAnswerBytes
        tooLarge,      // a download past the caller's bound
        cancelled      // the caller's token, or the road shutting down
    };
    Kind kind = Kind::transport;
    QString detail;
};

// The one road of bytes to and from pre-signed storage addresses: the uploads of meeting parts
// and support attachments, the media cache's downloads and the export's. Each transfer runs on a
// thread of the road ("kestro.storage") through libcurl, which reads and writes the file in large
// blocks; connections are kept and reused between transfers. libcurl comes with the module
// kestro-storage at the first transfer; without it every transfer fails as `transport`, naming it. No token,
// no redirects (a 3xx is an answer like any other), http and https only, and a 60-second idle time-out: the
// connection must be made, and then some bytes must move, within each 60 seconds. A transfer as a whole is
// bounded by its size (TimeBound): a peer that trickles a few bytes a second never holds it for ever. The
// answer comes back on the caller's thread as it is (the status, and the ETag verbatim) for the caller to
// judge; progress reaches the caller's thread while the transfer runs.
//
// Dropping the road cancels what still runs and waits for it to stop.
class StorageTransfer
{
public:
    struct Answer
    {
        int status = 0;
        std::optional<QByteArray> etag;
        qint64 bodyBytes = 0; // the bytes of the answer's body received
    };
    // Bytes moved so far and the whole when known (0 otherwise).
    using Progress = std::function<void(qint64 done, qint64 total)>;
    // What a PUT sends from a file: `length` bytes from `offset` (the rest of the file without a
    // length), with a Content-Type header unless `contentType` is empty.
    struct FileBody
    {
        QString path;
        QByteArray contentType;
        qint64 offset = 0;
        std::optional<qint64> length;
    };
    using Outcome = Result<Answer, StorageFailure>;

    static constexpr int kIdleTimeoutSeconds = 60;
    // The longest a transfer may take, from its start on the road's thread: baseSeconds, and one
    // second more for every floorBytesPerSecond it has moved. A whole transfer therefore ends
    // within baseSeconds plus its size over the floor (a 100 MB meeting part at the default floor:
    // seven hours), and one that moves less than the floor on average after its first baseSeconds
    // ends then: a peer that trickles 2 B/s (an announced length is no promise) ends it after about
    // baseSeconds.
    struct TimeBound
    {
        int baseSeconds = kIdleTimeoutSeconds;
        qint64 floorBytesPerSecond = 4 * 1024;
    };
    // The body of a storage answer to a PUT is unused (empty, or a short XML refusal); it is read
    // up to this bound only.
    static constexpr qint64 kMaxAnswerBytes = 64 * 1024;

    StorageTransfer();
    explicit StorageTransfer(TimeBound bound);
    ~StorageTransfer();
    StorageTransfer(const StorageTransfer&) = delete;
    StorageTransfer& operator=(const StorageTransfer&) = delete;

    QCoro::Task<Outcome> putFile(QUrl url, FileBody body, Progress onSent = {}, CancelToken cancel = {});
    // Bytes held in memory, without any header.
    QCoro::Task<Outcome> putBytes(QUrl url, QByteArray bytes, Progress onSent = {}, CancelToken cancel = {});
    // The answer's body streamed into the file at `path` (created 0600, or emptied), whatever the
    // status; more than maxBytes fails as tooLarge. The file is left for the caller either way.
    QCoro::Task<Outcome> getToFile(QUrl url, QString path, qint64 maxBytes, Progress onReceived = {},
                                   CancelToken cancel = {});

    // The address as logs show it: without its query, fragment and user.
    static QString addressForLog(const QUrl& url);

    struct Engine;

private:
    std::unique_ptr<Engine> m_engine;
};
