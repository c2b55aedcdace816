/*
 * Answers HTTP requests and WebSocket handshakes from tables that tests fill at any time, and
 * keeps what arrived. An HTTP request is recorded and announced, then matched to a route, checked
 * for a token and given to the handler. A handshake is first decided by path and token; once
 * accepted, the socket becomes a conversation, which is listed, scripted and announced in that
 * order. Both ways share isTokenAccepted(). The URLs carry the ports found by start(), so they are
 * of use only after it succeeded.
 */
#include "TestServer.h"

#include "AccountPeer.h"
#include "HttpRequestListener.h"
#include "OidcPeer.h"
#include "PeerResponses.h"
#include "WebSocketListener.h"

#include <QFile>
#include <QHostAddress>
#include <QJsonObject>
#include <QJsonValue>

namespace {

QByteArray routeKey(const QByteArray& method, const QString& path)
{
    // "get" and "/a" give "GET /a". With the method in front, a prefix comparison of whole keys
    // also compares the methods.
    return method.toUpper() + ' ' + path.toUtf8();
}

constexpr auto kRedirectScheme = "kestro";

QString plistEntry(const char* key, const QString& value)
{
    // Escaping keeps the XML well-formed when a value holds "&" or "<". Both values go in through
    // one arg() call, so a "%2" inside the first is not replaced.
    return QStringLiteral("\t<key>%1</key>\n\t<string>%2</string>\n")
        .arg(QLatin1String(key), value.toHtmlEscaped());
}

ScriptedResponse unauthorized()
{
    return PeerResponses::error(401, QStringLiteral("unauthorized")).withHeader("WWW-Authenticate", "Bearer");
}

} // namespace

// The two peers receive the server when its route tables are already constructed, since the tables
// are declared before them; moving those members up in the class would break that.
TestServer::TestServer(QObject* parent)
    : QObject(parent), m_http(std::make_unique<HttpRequestListener>(
                           [this](const RecordedRequest& request) { return dispatch(request); })),
      m_webSocket(std::make_unique<WebSocketListener>(
          [this](const RecordedRequest& handshake) { return decideHandshake(handshake); },
          [this](QWebSocket* socket, const RecordedRequest& handshake) {
              openConversation(socket, handshake);
          })),
      m_oidc(std::make_unique<OidcPeer>(*this)), m_account(std::make_unique<AccountPeer>(*this))
{}

TestServer::~TestServer()
{
    // Conversations hold sockets that the listeners' servers created; they go first.
    qDeleteAll(m_conversations);
}

Result<void, QString> TestServer::start()
{
    // Port 0 lets the system choose a free port; the one chosen is stored for the base URLs.
    return start(0, 0);
}

Result<void, QString> TestServer::start(quint16 httpPort, quint16 wsPort)
{
    m_httpPort = m_http->listen(QHostAddress::LocalHost, httpPort);
    if (m_httpPort == 0) {
        return makeError(QStringLiteral("cannot listen for HTTP on port %1").arg(httpPort));
    }
    const Result<quint16, QString> ws = m_webSocket->listen(wsPort);
    if (!ws) {
        return makeError(
            QStringLiteral("cannot listen for WebSocket on port %1: %2").arg(wsPort).arg(ws.error()));
    }
    m_wsPort = *ws;
    return {};
}

QString TestServer::httpBaseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_httpPort);
}

QString TestServer::wsBaseUrl() const
{
    return QStringLiteral("ws://127.0.0.1:%1").arg(m_wsPort);
}

QString TestServer::issuerUrl() const
{
    return m_oidc->issuerUrl();
}

bool TestServer::writeInfoPlist(const QString& path) const
{
    const QByteArray plist =
        (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                        "<plist version=\"1.0\">\n<dict>\n") +
         plistEntry("KSApiBaseURL", httpBaseUrl()) + plistEntry("KSWsBaseURL", wsBaseUrl()) +
         plistEntry("KSAuthIssuerURL", issuerUrl()) +
         plistEntry("KSOAuthRedirectScheme", QLatin1String(kRedirectScheme)) +
         QStringLiteral("</dict>\n</plist>\n"))
            .toUtf8();
    QFile file(path);
    // A write that takes fewer bytes than the whole text counts as a failure.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(plist) == plist.size();
}

void TestServer::route(const QByteArray& method, const QString& path, Handler handler, Access access)
{
    // insert() overwrites the entry under the same key. Exact and prefix routes live in separate
    // tables, so one never replaces the other.
    m_routes.insert(routeKey(method, path), Route{std::move(handler), access});
}

void TestServer::routePrefix(const QByteArray& method, const QString& prefix, Handler handler, Access access)
{
    m_prefixRoutes.insert(routeKey(method, prefix), Route{std::move(handler), access});
}

void TestServer::respondJson(const QByteArray& method, const QString& path, int status,
                             const QJsonValue& body)
{
    // Built once and captured by value, so every request to the route gets the same answer. The
    // route is open to all, as route() defaults to Access::Open.
    const ScriptedResponse response = ScriptedResponse::json(status, body);
    route(method, path, [response](const RecordedRequest&) { return response; });
}

void TestServer::respondJson(const QByteArray& method, const QString& path, int status,
                             const QByteArray& body)
{
    const ScriptedResponse response = ScriptedResponse::raw(status, body);
    route(method, path, [response](const RecordedRequest&) { return response; });
}

QList<RecordedRequest> TestServer::requests(const QString& path) const
{
    QList<RecordedRequest> matching;
    for (const RecordedRequest& request : m_requests) {
        if (request.path == path) {
            matching.append(request);
        }
    }
    return matching;
}

std::optional<RecordedRequest> TestServer::lastRequest(const QString& path) const
{
    // Walks from the newest request back, so the first match is the latest.
    for (auto it = m_requests.crbegin(); it != m_requests.crend(); ++it) {
        if (it->path == path) {
            return *it;
        }
    }
    return std::nullopt;
}

void TestServer::onWebSocket(const QString& path, ConversationScript script, WebSocketAccess access)
{
    m_webSocketRoutes.insert(path, WebSocketRoute{std::move(script), access});
}

QList<WebSocketConversation*> TestServer::conversations(const QString& path) const
{
    QList<WebSocketConversation*> matching;
    for (WebSocketConversation* conversation : m_conversations) {
        if (conversation->path() == path) {
            matching.append(conversation);
        }
    }
    return matching;
}

void TestServer::acceptToken(const QString& token)
{
    m_acceptedTokens.insert(token);
}

bool TestServer::isTokenAccepted(const QString& token) const
{
    // The empty check makes a missing token, which bearerToken() reports as an empty string, fail
    // here. The OpenID Connect peer is asked on each call, so its current view of a token counts.
    return !token.isEmpty() && (m_acceptedTokens.contains(token) || m_oidc->isAccessTokenValid(token));
}

QString TestServer::bearerToken(const RecordedRequest& request)
{
    static const QByteArray scheme = "bearer ";
    // The scheme is matched without regard to case and the token keeps its own: "BEARER  aBc"
    // gives "aBc". A bare "Bearer" loses its trailing space in the trim, does not match and gives
    // an empty string.
    const QByteArray authorization = request.header("authorization").trimmed();
    if (!authorization.toLower().startsWith(scheme)) {
        return {};
    }
    return QString::fromUtf8(authorization.mid(scheme.size()).trimmed());
}

std::optional<ScriptedResponse> TestServer::dispatch(const RecordedRequest& request)
{
    RecordedRequest recorded = request;
    // Only the copy for the record and the signal is cut; the handler below gets the whole
    // request. A negative limit means no cut, and 0 keeps no body bytes.
    if (m_recordedBodyLimit >= 0 && recorded.body.size() > m_recordedBodyLimit) {
        recorded.body.truncate(m_recordedBodyLimit);
    }
    // Recorded before the lookup and the token check, so requests without a route and refused ones
    // are in the record too. A slot called directly by the signal can still register the route
    // that answers this request.
    m_requests.append(recorded);
    emit requestReceived(recorded);
    // A copy: the handler may register routes itself, which would move the stored one.
    const std::optional<Route> route = findRoute(request);
    if (!route) {
        return std::nullopt;
    }
    if (route->access == Access::BearerRequired && !isTokenAccepted(bearerToken(request))) {
        return unauthorized();
    }
    return route->handler(request);
}

std::optional<TestServer::Route> TestServer::findRoute(const RecordedRequest& request) const
{
    const QByteArray key = routeKey(request.method, request.path);
    const auto exact = m_routes.constFind(key);
    if (exact != m_routes.cend()) {
        return exact.value();
    }
    std::optional<Route> best;
    qsizetype bestLength = -1;
    for (auto it = m_prefixRoutes.cbegin(); it != m_prefixRoutes.cend(); ++it) {
        // With prefixes "/files/" and "/files/a/", a request for "/files/a/b" takes the second.
        // Two different prefixes of equal length cannot both match, so the hash's order does not
        // affect the result.
        if (key.startsWith(it.key()) && it.key().size() > bestLength) {
            best = it.value();
            bestLength = it.key().size();
        }
    }
    return best;
}

HandshakeDecision TestServer::decideHandshake(const RecordedRequest& handshake) const
{
    // An unknown path is refused with 404 before any token is looked at. An open path is accepted
    // without naming a subprotocol, even if the client offered some.
    const auto route = m_webSocketRoutes.constFind(handshake.path);
    if (route == m_webSocketRoutes.cend()) {
        return HandshakeDecision::refuse(404);
    }
    if (route->access == WebSocketAccess::Open) {
        return HandshakeDecision::accept({});
    }
    const QString subprotocol = acceptedAuthSubprotocol(handshake);
    if (subprotocol.isEmpty()) {
        return HandshakeDecision::refuse(401);
    }
    return HandshakeDecision::accept(subprotocol);
}

QString TestServer::acceptedAuthSubprotocol(const RecordedRequest& handshake) const
{
    const QLatin1String prefix(kAuthSubprotocolPrefix);
    // The header may offer several subprotocols separated by commas; the first with an accepted
    // token wins. For "kestro.auth.abc" the token checked is "abc", but the whole string is
    // returned, since a WebSocket server must answer with a subprotocol the client offered.
    for (const QByteArray& offered : handshake.header("sec-websocket-protocol").split(',')) {
        const QString subprotocol = QString::fromUtf8(offered.trimmed());
        if (subprotocol.startsWith(prefix) && isTokenAccepted(subprotocol.mid(prefix.size()))) {
            return subprotocol;
        }
    }
    return {};
}

void TestServer::openConversation(QWebSocket* socket, const RecordedRequest& handshake)
{
    auto* conversation = new WebSocketConversation(socket, handshake, this);
    // Listed before the script runs, so conversations() already finds it from within the script.
    // An empty script is allowed: the connection then opens with nothing scripted.
    m_conversations.append(conversation);
    const auto route = m_webSocketRoutes.constFind(handshake.path);
    if (route != m_webSocketRoutes.cend() && route->script) {
        route->script(*conversation);
    }
    emit webSocketOpened(conversation);
}
