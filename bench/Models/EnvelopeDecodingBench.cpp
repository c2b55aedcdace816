/*
 * Times the step from raw reply bytes to typed records, with the JSON parse repeated inside every
 * iteration along with the decode. Each benchmark builds its reply once before the timed loop, so
 * composing the text stays out of the figures.
 */
#include "Models/API/APIResponse.h"
#include "Models/Usage/UsageSession.h"
#include "Models/Usage/UsageSummary.h"

#include <QJsonDocument>

#include <benchmark/benchmark.h>

// Decoding of the server's "data" envelope, from the reply bytes to records: the summary (one
// object) and a page of sessions (n objects with numeric-string minutes).
namespace {

// The comma goes before every object but the first, since JSON allows no trailing one: count 2
// gives ids s0 and s1 and "total":2, and count 0 still gives a valid empty array.
QByteArray sessionsReply(int count)
{
    QByteArray body = "{\"data\":[";
    for (int index = 0; index < count; ++index) {
        if (index > 0) {
            body += ',';
        }
        body += "{\"id\":\"s" + QByteArray::number(index) +
                "\",\"created_at\":\"2026-12-16T10:00:00Z\",\"duration_seconds\":42,"
                "\"minutes_consumed\":\"0.70\",\"language\":\"ru\"}";
    }
    return body + "],\"total\":" + QByteArray::number(count) + "}";
}

void decodeSummary(benchmark::State& state)
{
    const QByteArray reply = R"({"data":{"words_used":1234,"words_limit":-1,"days_until_reset":12}})";
    for (auto _ : state) {
        auto decoded =
            APIResponse<UsageSummary>::decode(QJsonDocument::fromJson(reply).object(), &UsageSummary::decode);
        // Nothing else reads the result, so this keeps the compiler from dropping the work being
        // timed.
        benchmark::DoNotOptimize(decoded);
    }
}
BENCHMARK(decodeSummary);

void decodeSessions(benchmark::State& state)
{
    const QByteArray reply = sessionsReply(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto decoded = APIResponse<QList<UsageSession>>::decode(
            QJsonDocument::fromJson(reply).object(), [](const QJsonValue& value) {
                return decodeJsonList<UsageSession>(value, &UsageSession::decode);
            });
        benchmark::DoNotOptimize(decoded);
    }
    // Items are sessions, not replies: 10 iterations at 100 count as 1000, which makes the rates
    // of the three sizes comparable.
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(state.iterations() * reply.size());
}
BENCHMARK(decodeSessions)->Arg(5)->Arg(100)->Arg(1000);

} // namespace

BENCHMARK_MAIN();
