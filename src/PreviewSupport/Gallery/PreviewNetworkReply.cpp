/*
 * Serves a fixed body through the normal reply interface, with an offset marking how much has been
 * read.
 */
#include "PreviewNetworkReply.h"

#include <QTimer>

#include <cstring>

PreviewNetworkReply::PreviewNetworkReply(const QNetworkRequest& request,
                                         QNetworkAccessManager::Operation operation, int status,
                                         const QByteArray& body, QObject* parent)
    : QNetworkReply(parent), m_body(body)
{
    setRequest(request);
    setUrl(request.url());
    setOperation(operation);
    setAttribute(QNetworkRequest::HttpStatusCodeAttribute, status);
    setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    setHeader(QNetworkRequest::ContentLengthHeader, m_body.size());
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    // Waiting for the event loop lets the caller connect first; signals sent from the constructor
    // would reach nobody.
    QTimer::singleShot(0, this, [this] {
        setFinished(true);
        emit metaDataChanged();
        emit readyRead();
        emit finished();
    });
}

qint64 PreviewNetworkReply::bytesAvailable() const
{
    return m_body.size() - m_offset + QIODevice::bytesAvailable();
}

qint64 PreviewNetworkReply::readData(char* data, qint64 maxSize)
{
    // With 10 bytes, an offset of 8 and room for 4, this copies 2. The next read finds nothing
    // left and returns -1, the end of the data.
    const qint64 count = std::min(maxSize, m_body.size() - m_offset);
    if (count <= 0) {
        return -1;
    }
    std::memcpy(data, m_body.constData() + m_offset, size_t(count));
    m_offset += count;
    return count;
}
