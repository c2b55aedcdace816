#pragma once

#include "Core/Base/Result.h"
#include "Models/API/APIResponse.h"
#include "Services/Usage/UsageDailyAPIError.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

class QNetworkAccessManager;

// One authorised GET to a usage endpoint: "Authorization: Bearer <token>", no body, a 60 s
// transfer limit. The token only ever goes to an https address or to this machine, and
// redirects are not followed, so it cannot be carried to another host.
class UsageRequest
{
public:
    static constexpr int kTimeoutMs = 60000;

    // The body of a 2xx answer.
    static QCoro::Task<Result<QByteArray, UsageDailyAPIError>> get(QNetworkAccessManager& network, QUrl url,
                                                                   QString token);

    // The payload of a 2xx answer wrapped in the server envelope ("data").
    template <typename T, typename Decoder>
    static QCoro::Task<Result<T, UsageDailyAPIError>> getPayload(QNetworkAccessManager& network, QUrl url,
                                                                 QString token, Decoder decoder)
    {
        const auto body = co_await get(network, std::move(url), std::move(token));
        if (!body) {
            co_return makeError(body.error());
        }
        co_return decodePayload<T>(*body, decoder);
    }

    template <typename T, typename Decoder>
    static Result<T, UsageDailyAPIError> decodePayload(const QByteArray& body, Decoder& decoder)
    {
        QJsonParseError parseError;
        const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
        if (parseError.error != QJsonParseError::NoError) {
            return makeError(UsageDailyAPIError::decodingError(parseError.errorString()));
        }
        const QJsonValue root =
            document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
        auto envelope = APIResponse<T>::decode(root, decoder);
        if (!envelope) {
            return makeError(UsageDailyAPIError::decodingError(envelope.error().message));
        }
        return std::move(envelope->data);
    }

    // Whether a bearer token may be sent to this address.
    static bool isTrustedEndpoint(const QUrl& url);
};
