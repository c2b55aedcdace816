#pragma once

#include <QNetworkReply>

#include <memory>

// Owns a reply for the span of one exchange; the reply is deleted on a later turn of the event
// loop, so a signal it is still emitting finishes first.
struct NetworkReplyDeleter
{
    void operator()(QNetworkReply* reply) const { reply->deleteLater(); }
};

using NetworkReplyPointer = std::unique_ptr<QNetworkReply, NetworkReplyDeleter>;
