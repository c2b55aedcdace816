// The answers the server wraps in its "data" envelope: the usage summary, the latest sessions and
// the days of a month, read the way the usage clients read them, and the user's profile, whose
// name the account service takes from it.

#include "Models/Usage/UsageDailyPoint.h"
#include "Models/Usage/UsageSession.h"
#include "Models/Usage/UsageSummary.h"
#include "NamedDecoder.h"
#include "Services/Auth/AuthService.h"
#include "Services/Usage/UsageRequest.h"

#include <array>
#include <cstdlib>

namespace {

template <typename T, typename Decoder>
void decodePayload(const QByteArray& body, Decoder decoder)
{
    UsageRequest::decodePayload<T>(body, decoder);
}

template <typename Element>
auto listOf(Result<Element, JsonDecodeError> (*decode)(const QJsonValue&))
{
    return [decode](const QJsonValue& value) { return decodeJsonList<Element>(value, decode); };
}

const std::array kDecoders{
    NamedDecoder{"usage_summary",
                 [](const QByteArray& body) { decodePayload<UsageSummary>(body, &UsageSummary::decode); }},
    NamedDecoder{"usage_sessions",
                 [](const QByteArray& body) {
                     decodePayload<QList<UsageSession>>(body, listOf(&UsageSession::decode));
                 }},
    NamedDecoder{"usage_daily",
                 [](const QByteArray& body) {
                     decodePayload<QList<UsageDailyPoint>>(body, listOf(&UsageDailyPoint::decode));
                 }},
    NamedDecoder{"profile",
                 [](const QByteArray& body) {
                     const auto name = AuthService::profileName(body);
                     if (name && name->isEmpty()) {
                         std::abort();
                     }
                 }},
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return NamedDecoder::dispatch(data, size, kDecoders);
}
