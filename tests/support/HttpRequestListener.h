#pragma once

#include "RecordedRequest.h"
#include "ScriptedResponse.h"

#include <QAbstractHttpServer>

#include <functional>
#include <optional>

// The HTTP side of the test peer: parses requests with QtHttpServer and hands each one, as a
// RecordedRequest, to a single dispatcher, which answers nothing for a path it has no route for
// (then the client gets 404 with a JSON body). Routing stays with the caller because the test
// peer replaces routes and matches path prefixes, which QHttpServer's first-match router does
// not. The answer is written by hand so any status code (also unusual ones) and a cut
// connection can be scripted.
class HttpRequestListener : public QAbstractHttpServer
{
public:
    using Dispatcher = std::function<std::optional<ScriptedResponse>(const RecordedRequest&)>;

    explicit HttpRequestListener(Dispatcher dispatcher, QObject* parent = nullptr);

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    void deliver(QTcpSocket* socket, const ScriptedResponse& response);

    Dispatcher m_dispatcher;
};
