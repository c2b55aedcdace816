#include "Services/Network/BoundedReplyBody.h"

#include <QNetworkReply>
#include <QNetworkRequest>

#include <algorithm>

namespace {

constexpr qint64 kChunkBytes = 64 * 1024;

} // namespace

BoundedReplyBody::BoundedReplyBody(QNetworkReply& reply, qint64 maxBytes)
    : m_reply(reply), m_maxBytes(maxBytes)
{
    m_reply.setReadBufferSize(kChunkBytes);
    m_connections[0] =
        QObject::connect(&m_reply, &QNetworkReply::metaDataChanged, [this] { checkAnnouncedLength(); });
    m_connections[1] = QObject::connect(&m_reply, &QNetworkReply::readyRead, [this] { take(); });
    // The reply may have answered before it was handed here.
    checkAnnouncedLength();
}

BoundedReplyBody::~BoundedReplyBody()
{
    for (const QMetaObject::Connection& connection : m_connections) {
        QObject::disconnect(connection);
    }
}

QByteArray BoundedReplyBody::finish()
{
    take();
    return m_overflowed ? QByteArray() : m_body;
}

void BoundedReplyBody::checkAnnouncedLength()
{
    const QVariant length = m_reply.header(QNetworkRequest::ContentLengthHeader);
    if (!m_overflowed && length.isValid() && length.toLongLong() > m_maxBytes) {
        overflow();
    }
}

void BoundedReplyBody::take()
{
    while (!m_overflowed && m_reply.bytesAvailable() > 0) {
        // One byte past the bound tells a body that is too long from one that just fits.
        const QByteArray chunk = m_reply.read(std::min(kChunkBytes, m_maxBytes + 1 - m_body.size()));
        if (chunk.isEmpty()) {
            return;
        }
        m_body += chunk;
        if (m_body.size() > m_maxBytes) {
            overflow();
        }
    }
}

void BoundedReplyBody::overflow()
{
    m_overflowed = true;
    m_body = QByteArray();
    // Aborted on the next turn of the event loop: an abort finishes the reply at once, and the
    // one waiting for it may then drop this reader while it is still in one of its slots. Until
    // then nothing more is read, and Qt's buffer holds at most one chunk.
    if (m_reply.isRunning()) {
        QMetaObject::invokeMethod(&m_reply, &QNetworkReply::abort, Qt::QueuedConnection);
    }
}
