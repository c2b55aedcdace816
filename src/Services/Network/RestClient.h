#pragma once

#include "Core/Base/Result.h"
#include "Core/Protocols/AccessTokenProviding.h"
#include "Services/Network/RestError.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <optional>

class QNetworkAccessManager;

// The one way the application talks to its REST API. Every request goes to an address under
// AppEnvironment::apiBaseURL(), carries "Authorization: Bearer <token>", has "Content-Type:
// application/json" only when it carries a JSON body, gives up after 60 seconds, and counts only
// 200..299 as success. No retry, no cache of answers, no token renewal on 401.
//
// Two client styles share it: static-token clients pass the token and get httpError with the
// answer's text for a refused status (send); token-source clients pass their token source, which
// is asked once per request, and get badServerResponse with the status only (sendWithTokenSource).
//
// The token is only ever sent to an https address or to this machine, and a request never
// follows a redirect to another origin, so the token cannot be carried elsewhere.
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

    // The base address followed directly by a fixed path beginning with "/".
    static QString collectionAddress(const QString& fixedPath);

    // collection + "/" + the identifier percent-encoded as one path segment, then the fixed
    // suffix (e.g. "/enable"). An empty identifier, or one that is a dot segment ("." or ".."),
    // cannot name an item and is refused.
    static Result<QString, RestError> itemAddress(const QString& collection, const QString& identifier,
                                                  const QString& suffix = QString());

    // Static-token style: the token is sent as given, even when empty. A client that lives on
    // another thread passes that thread's HTTP session; without one the main thread's is used.
    static QCoro::Task<Result<QByteArray, RestError>> send(Method method, QString address,
                                                           std::optional<QJsonObject> body, QString token,
                                                           QNetworkAccessManager* session = nullptr);

    // Token-source style: no token means userAuthenticationRequired and nothing is sent.
    static QCoro::Task<Result<QByteArray, RestError>> sendWithTokenSource(AccessTokenProvider getToken,
                                                                          Method method, QString address,
                                                                          std::optional<QJsonObject> body);

    static QByteArray verb(Method method);

    // Whether a bearer token may travel to this address: https, or plain http to a loopback host.
    static bool isTrustedEndpoint(const QUrl& url);

    // The process-wide HTTP session (main thread), created on first use and owned by the
    // application object.
    static QNetworkAccessManager& network();
};
