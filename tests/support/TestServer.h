#pragma once

#include "Core/Base/Result.h"
#include "RecordedRequest.h"
#include "ScriptedResponse.h"
#include "WebSocketConversation.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>

#include <functional>
#include <memory>
#include <optional>

class AccountPeer;
struct HandshakeDecision;
class HttpRequestListener;
class OidcPeer;
class QJsonValue;
class WebSocketListener;

// A local peer for network tests, on 127.0.0.1: HTTP on one port, WebSocket on another.
// Tests script answers per route, read back every request in arrival order, hold scripted
// WebSocket conversations, and sign in against the built-in OpenID Connect peer (oidc()),
// whose access tokens the server then accepts as bearer tokens and WebSocket credentials.
class TestServer : public QObject
{
    Q_OBJECT

public:
    // Who may use an HTTP route.
    enum class Access
    {
        Open,
        BearerRequired
    };
    // Who may open a WebSocket path: anyone, or a client offering the subprotocol
    // "kestro.auth.<token>" with a token the server accepts.
    enum class WebSocketAccess
    {
        Open,
        TokenRequired
    };

    using Handler = std::function<ScriptedResponse(const RecordedRequest&)>;
    using ConversationScript = std::function<void(WebSocketConversation&)>;

    static constexpr auto kAuthSubprotocolPrefix = "kestro.auth.";

    explicit TestServer(QObject* parent = nullptr);
    ~TestServer() override;

    // Listens on free ports, or on the given ones. Fails with the socket error.
    Result<void, QString> start();
    Result<void, QString> start(quint16 httpPort, quint16 wsPort);
    QString httpBaseUrl() const;
    QString wsBaseUrl() const;
    QString issuerUrl() const;
    // Writes the application's Info.plist pointing at this server (its addresses, the issuer and
    // the "kestro" redirect scheme). False when the file could not be written.
    bool writeInfoPlist(const QString& path) const;

    // A later route for the same method and path replaces the earlier one. Prefix routes answer
    // every path that starts with the prefix (the handler sees the full path); an exact route
    // wins over a prefix route, and a longer prefix over a shorter one.
    void route(const QByteArray& method, const QString& path, Handler handler, Access access = Access::Open);
    void routePrefix(const QByteArray& method, const QString& prefix, Handler handler,
                     Access access = Access::Open);
    void respondJson(const QByteArray& method, const QString& path, int status, const QJsonValue& body);
    void respondJson(const QByteArray& method, const QString& path, int status, const QByteArray& body);

    QList<RecordedRequest> requests() const { return m_requests; }
    QList<RecordedRequest> requests(const QString& path) const;
    std::optional<RecordedRequest> lastRequest(const QString& path) const;
    void clearRequests() { m_requests.clear(); }
    // Requests keep at most this many body bytes in the record (handlers always see the whole
    // body), so a long upload does not pile up in memory. Unlimited by default.
    void setRecordedBodyLimit(qsizetype bytes) { m_recordedBodyLimit = bytes; }

    // The script runs once per accepted connection, before any of its messages arrive.
    void onWebSocket(const QString& path, ConversationScript script,
                     WebSocketAccess access = WebSocketAccess::TokenRequired);
    QList<WebSocketConversation*> conversations(const QString& path) const;

    void acceptToken(const QString& token);
    bool isTokenAccepted(const QString& token) const;
    // The token of an "Authorization: Bearer <token>" header, empty when there is none.
    static QString bearerToken(const RecordedRequest& request);

    OidcPeer& oidc() { return *m_oidc; }
    AccountPeer& account() { return *m_account; }

signals:
    void requestReceived(const RecordedRequest& request);
    void webSocketOpened(WebSocketConversation* conversation);

private:
    struct Route
    {
        Handler handler;
        Access access = Access::Open;
    };
    struct WebSocketRoute
    {
        ConversationScript script;
        WebSocketAccess access = WebSocketAccess::TokenRequired;
    };

    std::optional<ScriptedResponse> dispatch(const RecordedRequest& request);
    std::optional<Route> findRoute(const RecordedRequest& request) const;
    HandshakeDecision decideHandshake(const RecordedRequest& handshake) const;
    QString acceptedAuthSubprotocol(const RecordedRequest& handshake) const;
    void openConversation(QWebSocket* socket, const RecordedRequest& handshake);

    std::unique_ptr<HttpRequestListener> m_http;
    std::unique_ptr<WebSocketListener> m_webSocket;
    quint16 m_httpPort = 0;
    quint16 m_wsPort = 0;
    QHash<QByteArray, Route> m_routes;       // by method + ' ' + path
    QHash<QByteArray, Route> m_prefixRoutes; // by method + ' ' + prefix
    QHash<QString, WebSocketRoute> m_webSocketRoutes;
    QList<WebSocketConversation*> m_conversations;
    QList<RecordedRequest> m_requests;
    qsizetype m_recordedBodyLimit = -1;
    QSet<QString> m_acceptedTokens;
    std::unique_ptr<OidcPeer> m_oidc;
    std::unique_ptr<AccountPeer> m_account;
};
