/*
 * Serves HTTP/1 requests over TCP, handing each complete one to the dispatcher and writing back
 * the scripted answer it returns. Every arrival of data leads to serveNext(), which parses from
 * the start of the socket's buffer and leaves the bytes there until a request is whole; answer()
 * and deliver() then send the response, at once or after a delay. m_answering holds the sockets
 * with an answer under way, so requests on one connection are answered one by one and in order.
 * Once an answer is out on a connection that stays open, deliver() calls serveNext() again.
 */
#include "HttpRequestListener.h"

#include <QJsonObject>
#include <QPair>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>

namespace {

// A request larger than this is not one the client under test would send.
constexpr qsizetype kMaxRequestBytes = 256 * 1024 * 1024;
constexpr QByteArrayView kEndOfRequestHead = "\r\n\r\n";

// Where a request's body ends in the buffered bytes, and the body itself.
struct RequestBody
{
    qsizetype end = 0;
    QByteArray bytes;
};

// Incomplete means that more data may still finish the request, so the caller waits; malformed
// means that no further data can help.
enum class BodyState
{
    complete,
    incomplete,
    malformed,
};

// Decodes a chunked body that starts at `from`; `body.end` is then just past its last chunk.
BodyState readChunkedBody(const QByteArray& buffered, qsizetype from, RequestBody& body)
{
    // With from 0, "4\r\nWiki\r\n0\r\n\r\n" goes like this: the size line ends at 3, the data
    // fills 3 to 6, and the next size line starts at 9. Its size of 0 moves on to 12, and the
    // closing empty line puts body.end at 14.
    qsizetype at = from;
    for (;;) {
        const qsizetype lineEnd = buffered.indexOf("\r\n", at);
        if (lineEnd < 0) {
            return BodyState::incomplete;
        }
        // Whatever follows a semicolon is a chunk extension and is ignored.
        const QByteArray sizeField = buffered.mid(at, lineEnd - at).split(';').constFirst().trimmed();
        bool ok = false;
        const qsizetype size = sizeField.toLongLong(&ok, 16);
        if (!ok || size < 0) {
            return BodyState::malformed;
        }
        at = lineEnd + 2;
        if (size == 0) {
            // No trailer fields are sent by the clients under test: the body ends with an empty line.
            if (buffered.size() < at + 2) {
                return BodyState::incomplete;
            }
            body.end = at + 2;
            return BodyState::complete;
        }
        // The two extra bytes are the line break that closes the chunk's data.
        if (buffered.size() < at + size + 2) {
            return BodyState::incomplete;
        }
        body.bytes += buffered.mid(at, size);
        at += size + 2;
    }
}

BodyState readBody(const RecordedRequest& head, const QByteArray& buffered, qsizetype from, RequestBody& body)
{
    // Chunked encoding takes precedence over a Content-Length, as HTTP/1.1 prescribes.
    if (head.header("transfer-encoding").toLower().contains("chunked")) {
        return readChunkedBody(buffered, from, body);
    }
    const QByteArray lengthField = head.header("content-length");
    bool ok = true;
    // Without a length field the request has no body and is complete as soon as its head is.
    const qsizetype length = lengthField.isEmpty() ? 0 : lengthField.trimmed().toLongLong(&ok);
    if (!ok || length < 0) {
        return BodyState::malformed;
    }
    if (buffered.size() < from + length) {
        return BodyState::incomplete;
    }
    body.end = from + length;
    body.bytes = buffered.mid(from, length);
    return BodyState::complete;
}

bool wantsClose(const QByteArray& version, const RecordedRequest& request)
{
    const QByteArray connection = request.header("connection").toLower();
    // HTTP/1.0 closes unless the client asks to keep the connection, while HTTP/1.1 keeps it
    // unless the client asks to close.
    if (version == "HTTP/1.0") {
        return !connection.contains("keep-alive");
    }
    return connection.contains("close");
}

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    default:
        // Other codes, 409 for example, get this filler, since clients go by the number and not by
        // the phrase.
        return "Status";
    }
}

bool scriptsClose(const ScriptedResponse& response)
{
    return std::any_of(response.headers.cbegin(), response.headers.cend(), [](const auto& header) {
        return header.first.toLower() == "connection" && header.second.toLower().contains("close");
    });
}

QByteArray serializeHead(const ScriptedResponse& response, bool closeAfter)
{
    QByteArray head =
        "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonPhrase(response.status) + "\r\n";
    if (!response.contentType.isEmpty()) {
        head += "Content-Type: " + response.contentType + "\r\n";
    }
    // The length is that of the whole body even when deliver() sends a part of it or none. That is
    // correct for HEAD, and it lets a client notice an answer that was cut short.
    head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    for (const auto& [name, value] : response.headers) {
        head += name + ": " + value + "\r\n";
    }
    // A script that already has the header is left alone, so that it is not sent twice.
    if (closeAfter && !scriptsClose(response)) {
        head += "Connection: close\r\n";
    }
    return head + "\r\n";
}

ScriptedResponse missingRoute(const RecordedRequest& request)
{
    // The path is echoed so that a failing test shows which request had no route.
    const QJsonObject body{{QStringLiteral("error"), QStringLiteral("not_found")},
                           {QStringLiteral("path"), request.path}};
    return ScriptedResponse::json(404, body);
}

} // namespace

HttpRequestListener::HttpRequestListener(Dispatcher dispatcher, QObject* parent)
    : QObject(parent), m_dispatcher(std::move(dispatcher)), m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &HttpRequestListener::accept);
}

HttpRequestListener::~HttpRequestListener() = default;

quint16 HttpRequestListener::listen(const QHostAddress& address, quint16 port)
{
    if (!m_server->listen(address, port)) {
        return 0;
    }
    // The actual port is returned because a requested port of 0 lets the system choose one. A
    // result of 0 therefore means that listening failed.
    return m_server->serverPort();
}

void HttpRequestListener::accept()
{
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serveNext(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            // Forgotten before the socket is deleted; a later socket at the same address would
            // otherwise count as busy and never be served.
            m_answering.remove(socket);
            socket->deleteLater();
        });
    }
}

void HttpRequestListener::serveNext(QTcpSocket* socket)
{
    // Data that arrives while an answer is pending stays in the socket's buffer until deliver()
    // comes back here.
    if (m_answering.contains(socket) || socket->state() != QAbstractSocket::ConnectedState) {
        return;
    }
    // Peeking leaves the bytes in place, so a request that arrives in pieces is parsed again from
    // its start with each piece.
    const QByteArray buffered = socket->peek(socket->bytesAvailable());
    const qsizetype endOfHead = buffered.indexOf(kEndOfRequestHead);
    if (endOfHead < 0) {
        if (buffered.size() > kMaxRequestBytes) {
            socket->abort();
        }
        return;
    }
    const QByteArray head = buffered.left(endOfHead);
    std::optional<RecordedRequest> request = RecordedRequest::parseHead(head);
    RequestBody body;
    const BodyState state = request ? readBody(*request, buffered, endOfHead + kEndOfRequestHead.size(), body)
                                    : BodyState::malformed;
    if (state == BodyState::malformed) {
        // Where a broken request ends is unknown, so nothing after it can be read as a new one.
        // The socket stays marked, and the connection closes after the answer.
        m_answering.insert(socket);
        deliver(socket,
                ScriptedResponse::json(400,
                                       QJsonObject{{QStringLiteral("error"), QStringLiteral("bad_request")}}),
                true, true);
        return;
    }
    if (state == BodyState::incomplete) {
        if (buffered.size() > kMaxRequestBytes) {
            socket->abort();
        }
        return;
    }
    // body.end counts from the start of the buffer, so this consumes the head and the body
    // together and leaves a following request untouched.
    socket->read(body.end);
    request->body = body.bytes;
    // The version is the last word of the request line: "POST /a HTTP/1.1" gives "HTTP/1.1".
    const QByteArray version = head.left(head.indexOf("\r\n")).split(' ').constLast().trimmed();
    m_answering.insert(socket);
    answer(socket, *request, wantsClose(version, *request));
}

void HttpRequestListener::answer(QTcpSocket* socket, const RecordedRequest& request, bool closeAfter)
{
    // An answer to HEAD carries the same head as usual but no body.
    const bool withBody = request.method != "HEAD";
    const std::optional<ScriptedResponse> response = m_dispatcher(request);
    deliver(socket, response ? *response : missingRoute(request), closeAfter, withBody);
}

void HttpRequestListener::deliver(QTcpSocket* socket, const ScriptedResponse& response, bool closeAfter,
                                  bool withBody)
{
    // A scripted "Connection: close" has to close the connection as well as announce it.
    closeAfter = closeAfter || scriptsClose(response);
    // The client may give up (time-out) before a delayed answer is due and close the connection,
    // which then is deleted, so it is only reached through a guard.
    auto send = [this, socket = QPointer<QTcpSocket>(socket), response, closeAfter, withBody] {
        if (!socket || socket->state() != QAbstractSocket::ConnectedState) {
            return;
        }
        // abort() closes at once without writing a head, so the client sees the connection end
        // with no answer.
        if (response.dropConnection) {
            socket->abort();
            return;
        }
        const QByteArray head = serializeHead(response, closeAfter);
        // A count of 0 or more cuts the answer short: with a body of 10 bytes and a count of 4,
        // the head announces 10, 4 follow and the connection ends. A negative count means the
        // whole body.
        if (response.bodyBytesSent >= 0) {
            socket->write(head + response.body.left(response.bodyBytesSent));
            socket->disconnectFromHost();
            return;
        }
        socket->write(withBody ? head + response.body : head);
        if (closeAfter) {
            // Unlike abort(), this lets the bytes already written go out before it closes.
            socket->disconnectFromHost();
            return;
        }
        // The mark has to go first, or serveNext() would return at once. The call is needed
        // because a request that is already buffered may bring no further readyRead.
        m_answering.remove(socket);
        serveNext(socket);
    };
    if (response.delayMs <= 0) {
        send();
        return;
    }
    // The listener is the timer's context, so a delayed answer is dropped if the listener goes
    // first.
    QTimer::singleShot(response.delayMs, this, send);
}
