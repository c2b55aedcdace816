#pragma once

#include "Core/Base/Result.h"
#include "Services/Secretary/SecretaryError.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <functional>
#include <optional>

class QNetworkAccessManager;

// One PUT to a pre-signed storage address: no token, no envelope, a 60-second idle time-out and
// no redirects. The answer is handed back as it is (status, 0 when it was not HTTP, and the ETag
// verbatim) for the caller to judge. A transport failure is a network error whose text names
// the address without its query.
class StorageTransfer
{
public:
    struct Answer
    {
        int status = 0;
        std::optional<QByteArray> etag;
    };
    // The running total of body bytes sent.
    using Progress = std::function<void(qint64 sent)>;

    static constexpr int kTimeoutMs = 60000;

    // The whole file, streamed from disk, with a Content-Type header.
    static QCoro::Task<Result<Answer, SecretaryError>>
    putFile(QNetworkAccessManager* session, QUrl url, QString contentType, QString path, Progress onSent);
    // Bytes held in memory, without any header.
    static QCoro::Task<Result<Answer, SecretaryError>> putBytes(QNetworkAccessManager* session, QUrl url,
                                                                QByteArray bytes, Progress onSent);
};
