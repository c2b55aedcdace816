#include "HttpRequestListener.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonObject>
#include <QMetaEnum>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

namespace {

RecordedRequest record(const QHttpServerRequest& request)
{
    RecordedRequest recorded;
    const QMetaEnum methods = QMetaEnum::fromType<QHttpServerRequest::Method>();
    recorded.method = QByteArray(methods.valueToKey(int(request.method()))).toUpper();
    recorded.path = request.url().path();
    recorded.encodedPath = request.url().path(QUrl::FullyEncoded);
    recorded.query = request.query();
    for (const auto& [name, value] : request.headers()) {
        QByteArray& stored = recorded.headers[name.toLower()];
        stored = stored.isEmpty() ? value : stored + ", " + value;
    }
    recorded.body = request.body();
    return recorded;
}

QByteArray reasonPhrase(int status)
{
    const QMetaEnum codes = QMetaEnum::fromType<QHttpServerResponder::StatusCode>();
    const char* key = codes.valueToKey(status);
    return key ? QByteArray(key) : QByteArray("Status");
}

QByteArray serialize(const ScriptedResponse& response)
{
    QByteArray message =
        "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonPhrase(response.status) + "\r\n";
    if (!response.contentType.isEmpty()) {
        message += "Content-Type: " + response.contentType + "\r\n";
    }
    message += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    for (const auto& [name, value] : response.headers) {
        message += name + ": " + value + "\r\n";
    }
    return message + "\r\n" + response.body;
}

} // namespace

HttpRequestListener::HttpRequestListener(Dispatcher dispatcher, QObject* parent)
    : QAbstractHttpServer(parent), m_dispatcher(std::move(dispatcher))
{}

bool HttpRequestListener::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket)
{
    const std::optional<ScriptedResponse> response = m_dispatcher(record(request));
    if (!response) {
        return false;
    }
    deliver(socket, *response);
    return true;
}

void HttpRequestListener::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket)
{
    const QJsonObject body{{QStringLiteral("error"), QStringLiteral("not_found")},
                           {QStringLiteral("path"), request.url().path()}};
    deliver(socket, ScriptedResponse::json(404, body));
}

void HttpRequestListener::deliver(QTcpSocket* socket, const ScriptedResponse& response)
{
    // The client may give up (time-out) before a delayed answer is due; QtHttpServer then
    // deletes the socket, so it is only reached through a guard.
    auto send = [socket = QPointer<QTcpSocket>(socket), response] {
        if (!socket || socket->state() != QAbstractSocket::ConnectedState) {
            return;
        }
        if (response.dropConnection) {
            socket->abort();
            return;
        }
        const QByteArray message = serialize(response);
        if (response.bodyBytesSent >= 0) {
            socket->write(message.left(message.size() - response.body.size() + response.bodyBytesSent));
            socket->disconnectFromHost();
            return;
        }
        socket->write(message);
    };
    if (response.delayMs <= 0) {
        send();
        return;
    }
    QTimer::singleShot(response.delayMs, this, send);
}
