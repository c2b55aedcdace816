#pragma once

#include "Core/Base/Result.h"
#include "Core/Protocols/AccessTokenProviding.h"
#include "Services/Network/RestError.h"

#include <QByteArray>
#include <QJsonObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <functional>
#include <optional>

class QNetworkAccessManager;
class StorageTransfer;

// The one way the application talks to its REST API. Every request goes to an address under the
// API base address the client was made with, carries "Authorization: Bearer <token>" (a public
// endpoint's request may go without), has "Content-Type: application/json" only when it carries a
// JSON body, gives up after 60 seconds unless it asks for less, and counts only 200..299 as
// success. No retry, no cache of answers. A token the API refuses (401) is told to the client's
// refusal handler, when it was given one: the account service renews that token, or ends the
// session when the identity server refuses to, so that every later request carries a good one.
//
// An answer is read as it arrives and only up to the request's bound (4 MiB unless it asks for
// another): a longer one, or one announced longer, is cut off and fails as answerTooLarge, so a
// hostile or broken server never fills the memory.
//
// A request that creates or acts (POST, PATCH) is never sent twice: Qt's HTTP layer sends a
// request again on its own when a kept-alive connection closes before the answer, and only when
// it can rewind the request's body; such a request's body (an empty one included) is handed to
// Qt as a stream that cannot be rewound, so the closed connection fails the request instead.
//
// Two client styles share it: static-token clients pass the token and get httpError with the
// answer's text for a refused status (send); token-source clients pass their token source, which
// is asked once per request, and get badServerResponse with the status only (sendWithTokenSource).
//
// The token is only ever sent to an https address or to this machine, and a request never
// follows a redirect to another origin, so the token cannot be carried elsewhere.
//
// The client is a small value made by the composition root: the HTTP session of the thread it is
// used on and the API base address. Copies share the session; operations copy what they need
// before their first wait, so a caller may let its client go while they run. A request whose
// session is gone fails as a transport error.
class RestClient
{
public:
    enum class Method
    {
        get,
        post,
        put,
        patch,
        remove
    };

    static constexpr int kTimeoutMs = 60000;
    // The JSON answers of the API are records and short lists: a few KiB to a few hundred.
    static constexpr qint64 kMaxAnswerBytes = 4 * 1024 * 1024;

    // One request in full. The plain send() below fills in the defaults.
    struct Request
    {
        Method method = Method::get;
        QString address;
        std::optional<QJsonObject> body;
        // Nothing: no Authorization header (a public endpoint such as the health check); the
        // address then need not be one a token may travel to.
        std::optional<QString> token;
        int timeoutMs = kTimeoutMs;
        // False: a redirect is an answer like any other (its 3xx status is refused).
        bool followsRedirects = true;
        // The most of the answer's body that is read; past it the request fails as answerTooLarge.
        qint64 maxAnswerBytes = kMaxAnswerBytes;
    };

    // `storage` is the road of the pre-signed storage addresses this server hands out; a client
    // without one fails every storage transfer.
    // `onRefusedToken` is called with the bearer token of a request the API answered 401, on the
    // client's thread.
    using RefusedTokenHandler = std::function<void(const QString& token)>;

    RestClient(QNetworkAccessManager& network, QString baseURL, StorageTransfer* storage = nullptr,
               RefusedTokenHandler onRefusedToken = {});

    QNetworkAccessManager* network() const { return m_network.data(); }
    StorageTransfer* storage() const { return m_storage; }
    const QString& baseURL() const { return m_baseURL; }

    // The base address followed directly by a fixed path beginning with "/".
    QString collectionAddress(const QString& fixedPath) const;

    // collection + "/" + the identifier percent-encoded as one path segment, then the fixed
    // suffix (e.g. "/enable"). An empty identifier, or one that is a dot segment ("." or ".."),
    // cannot name an item and is refused.
    static Result<QString, RestError> itemAddress(const QString& collection, const QString& identifier,
                                                  const QString& suffix = QString());

    // Static-token style: the token is sent as given, even when empty.
    QCoro::Task<Result<QByteArray, RestError>> send(Method method, QString address,
                                                    std::optional<QJsonObject> body, QString token) const;
    QCoro::Task<Result<QByteArray, RestError>> send(Request request) const;

    // Token-source style: no token means userAuthenticationRequired and nothing is sent.
    QCoro::Task<Result<QByteArray, RestError>> sendWithTokenSource(AccessTokenProvider getToken,
                                                                   Method method, QString address,
                                                                   std::optional<QJsonObject> body) const;

    static QByteArray verb(Method method);
    // GET, PUT and DELETE may be repeated without changing the outcome; POST and PATCH may not.
    static bool isIdempotent(Method method);

    // Whether a bearer token may travel to this address: https, or plain http to a loopback host.
    static bool isTrustedEndpoint(const QUrl& url);

private:
    QPointer<QNetworkAccessManager> m_network;
    QString m_baseURL;
    StorageTransfer* m_storage = nullptr;
    RefusedTokenHandler m_onRefusedToken;
};
