#pragma once

#include "RecordedRequest.h"
#include "ScriptedResponse.h"

#include <QHostAddress>
#include <QObject>
#include <QSet>

#include <functional>
#include <optional>

class QTcpServer;
class QTcpSocket;

// The HTTP side of the test peer: an HTTP/1.1 server on a plain QTcpServer that hands each
// request, as a RecordedRequest, to a single dispatcher, which answers nothing for a path it has
// no route for (then the client gets 404 with a JSON body). Routing stays with the caller because
// the test peer replaces routes and matches path prefixes. The answer is written by hand so any
// status code (also unusual ones), a delay, a cut connection and a body cut off midway can be
// scripted. A connection is kept open between requests; its requests are answered one at a time,
// in the order they came.
class HttpRequestListener : public QObject
{
public:
    using Dispatcher = std::function<std::optional<ScriptedResponse>(const RecordedRequest&)>;

    explicit HttpRequestListener(Dispatcher dispatcher, QObject* parent = nullptr);
    ~HttpRequestListener() override;

    // Yields the port listened on (port 0 picks a free one), or 0 when it cannot listen.
    quint16 listen(const QHostAddress& address, quint16 port);

private:
    void accept();
    // Takes the next whole request off the connection, unless one is still being answered.
    void serveNext(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const RecordedRequest& request, bool closeAfter);
    void deliver(QTcpSocket* socket, const ScriptedResponse& response, bool closeAfter, bool withBody);

    Dispatcher m_dispatcher;
    QTcpServer* m_server;
    QSet<QTcpSocket*> m_answering;
};
