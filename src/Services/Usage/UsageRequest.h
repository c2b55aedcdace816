#pragma once

#include "Core/Base/Result.h"
#include "Models/API/APIResponse.h"
#include "Services/Network/RestClient.h"
#include "Services/Usage/UsageDailyAPIError.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QString>

#include <QCoro/QCoroTask>

// One authorised GET to a usage endpoint over the REST client: the bearer token, no body, no
// redirect followed (a 3xx answer is refused), the client's time limit. Refused statuses keep
// the answer's text; an address the token may not travel to is a network error.
class UsageRequest
{
public:
    // The body of a 2xx answer.
    static QCoro::Task<Result<QByteArray, UsageDailyAPIError>> get(RestClient rest, QString address,
                                                                   QString token);

    // The payload of a 2xx answer wrapped in the server envelope ("data").
    template <typename T, typename Decoder>
    static QCoro::Task<Result<T, UsageDailyAPIError>> getPayload(RestClient rest, QString address,
                                                                 QString token, Decoder decoder)
    {
        const auto body = co_await get(std::move(rest), std::move(address), std::move(token));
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
};
