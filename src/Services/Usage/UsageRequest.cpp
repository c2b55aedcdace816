/*
 * Sends the GET through the REST client and translates its error into UsageDailyAPIError, so
 * callers deal with one error type.
 */
#include "Services/Usage/UsageRequest.h"

QCoro::Task<Result<QByteArray, UsageDailyAPIError>> UsageRequest::get(RestClient rest, QString address,
                                                                      QString token)
{
    RestClient::Request call{
        .address = std::move(address), .token = std::move(token), .followsRedirects = false};
    auto answer = co_await rest.send(std::move(call));
    if (answer) {
        co_return std::move(*answer);
    }
    const RestError& error = answer.error();
    if (error.kind == RestError::Kind::httpError) {
        co_return makeError(UsageDailyAPIError::httpError(error.status, error.bodyText));
    }
    // Every other kind of client error ends here, with its description as text and status 0.
    co_return makeError(UsageDailyAPIError::networkError(error.text()));
}
