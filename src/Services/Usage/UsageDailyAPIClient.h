#pragma once

#include "Core/Base/Result.h"
#include "Models/Usage/UsageDailyPoint.h"
#include "Services/Network/RestClient.h"
#include "Services/Usage/UsageDailyAPIError.h"

#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

// Fetches the signed-in account's per-day usage for one month from "/api/usage/me/daily". No
// state, no retry, no logging: callers treat any failure as an empty month.
class UsageDailyAPIClient
{
public:
    static constexpr auto kPath = "/api/usage/me/daily";

    explicit UsageDailyAPIClient(RestClient rest);

    // The API base followed by the path, joined as plain text.
    QString base() const { return m_base; }

    // month is "yyyy-MM" and goes to the server verbatim. The points come in the server's order;
    // one point that does not decode fails the whole month.
    QCoro::Task<Result<QList<UsageDailyPoint>, UsageDailyAPIError>> daily(QString month, QString token) const;

private:
    RestClient m_rest;
    QString m_base;
};
