#pragma once

#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <optional>

class StorageTransfer;

// The PUT of an attachment to the pre-signed address the support service answers: the file
// streamed from disk by the storage road with its Content-Type and nothing else (no token), a
// 60-second idle time-out, no redirects, the answer read up to a small bound. The address's
// query is its signature and is never logged.
class SupportAttachmentUpload
{
public:
    // The address when it may be used: https with a host, plain http only while the API itself is
    // on this machine (the local test server). Any other scheme, file: among them, is refused.
    static std::optional<QUrl> target(const QString& text, bool apiIsLocal);

    // The answer's HTTP status, or -1 when there was none (no connection, a file that cannot be
    // opened, an answer past its bound).
    static QCoro::Task<int> put(StorageTransfer& storage, QUrl url, QString contentType, QString path);
};
