#pragma once

#include <QByteArray>
#include <QMetaObject>

class QNetworkReply;

// Reads a reply's body as it arrives, never more than a bound; past it (or as soon as the answer
// announces a longer body) the reply is aborted and the body dropped. Qt's own read buffer is kept
// small, so the transport reads no further ahead than what is taken here: memory stays bounded
// whatever the server sends. Made right after the request is sent, dropped before the reply.
class BoundedReplyBody
{
public:
    BoundedReplyBody(QNetworkReply& reply, qint64 maxBytes);
    BoundedReplyBody(const BoundedReplyBody&) = delete;
    BoundedReplyBody& operator=(const BoundedReplyBody&) = delete;
    ~BoundedReplyBody();

    bool overflowed() const { return m_overflowed; }
    qint64 maxBytes() const { return m_maxBytes; }

    // The whole body once the reply has finished; empty when it overflowed.
    QByteArray finish();

private:
    void checkAnnouncedLength();
    void take();
    void overflow();

    QNetworkReply& m_reply;
    qint64 m_maxBytes;
    QByteArray m_body;
    bool m_overflowed = false;
    QMetaObject::Connection m_connections[2];
};
