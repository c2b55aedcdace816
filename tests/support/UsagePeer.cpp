/*
 * Answers usage requests from data held in three members. The constructor registers one handler
 * per path, and a handler reads its member only when a request arrives, so a setter called later
 * shows in the next answer. Query values are checked before any data is picked, and what is picked
 * leaves through envelope().
 */
#include "UsagePeer.h"

#include "PeerResponses.h"
#include "TestServer.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

constexpr auto kSummaryPath = "/api/usage/me";
constexpr auto kSessionsPath = "/api/usage/me/sessions";
constexpr auto kDailyPath = "/api/usage/me/daily";
constexpr int kDefaultPageSize = 20;

ScriptedResponse envelope(const QJsonValue& data)
{
    return ScriptedResponse::json(200, QJsonObject{{QStringLiteral("data"), data}});
}

// A positive whole number from the query, the fallback when the item is absent, 0 when malformed.
int positiveItem(const RecordedRequest& request, const QString& name, int fallback)
{
    // Absent and malformed stay apart: no page gives the fallback 1, while page=abc, page=0 and
    // page=-3 give 0, which sessions() turns into a 400.
    if (!request.query.hasQueryItem(name)) {
        return fallback;
    }
    bool ok = false;
    const int value = request.query.queryItemValue(name).toInt(&ok);
    return ok && value > 0 ? value : 0;
}

} // namespace

UsagePeer::UsagePeer(TestServer& server) : QObject(&server)
{
    const auto bearer = TestServer::Access::BearerRequired;
    server.route(
        "GET", QLatin1String(kSummaryPath), [this](const RecordedRequest&) { return summary(); }, bearer);
    server.route(
        "GET", QLatin1String(kSessionsPath), [this](const RecordedRequest& r) { return sessions(r); },
        bearer);
    server.route(
        "GET", QLatin1String(kDailyPath), [this](const RecordedRequest& r) { return daily(r); }, bearer);
}

ScriptedResponse UsagePeer::summary() const
{
    return envelope(m_summary);
}

ScriptedResponse UsagePeer::sessions(const RecordedRequest& request) const
{
    const int page = positiveItem(request, QStringLiteral("page"), 1);
    const int pageSize = positiveItem(request, QStringLiteral("page_size"), kDefaultPageSize);
    if (page == 0 || pageSize == 0) {
        return PeerResponses::error(400, QStringLiteral("invalid_page"));
    }
    // Widened before the multiplication, so a large page does not overflow int. With page=3 and
    // page_size=20 over 45 sessions, first is 40 and entries 40 to 44 are copied; page=4 starts at
    // 60 and yields an empty array with status 200.
    const qsizetype first = qsizetype(page - 1) * pageSize;
    QJsonArray slice;
    for (qsizetype i = first; i < std::min<qsizetype>(first + pageSize, m_sessions.size()); ++i) {
        slice.append(m_sessions.at(i));
    }
    return envelope(slice);
}

ScriptedResponse UsagePeer::daily(const RecordedRequest& request) const
{
    // A missing month is an empty string here and fails the pattern, as 2024-13 and 2024-5 do.
    static const QRegularExpression monthForm(QStringLiteral("^\\d{4}-(0[1-9]|1[0-2])$"));
    const QString month = request.query.queryItemValue(QStringLiteral("month"));
    if (!monthForm.match(month).hasMatch()) {
        return PeerResponses::error(400, QStringLiteral("invalid_month"));
    }
    const QString prefix = month + QLatin1Char('-');
    QList<QJsonObject> points;
    for (const QJsonValue& point : m_dailyPoints) {
        if (point.toObject().value(QStringLiteral("day")).toString().startsWith(prefix)) {
            points.append(point.toObject());
        }
    }
    // Comparing the days as text gives date order as long as they are written year first and
    // zero-padded.
    std::sort(points.begin(), points.end(), [](const QJsonObject& a, const QJsonObject& b) {
        return a.value(QStringLiteral("day")).toString() < b.value(QStringLiteral("day")).toString();
    });
    return envelope(PeerResponses::array(points));
}
