#include "DemoAccount.h"

#include "AccountPeer.h"
#include "OidcPeer.h"
#include "TestServer.h"
#include "UsagePeer.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QTimeZone>

void DemoAccount::install()
{
    installIdentity();
    installProfile();
    installUsage();
}

void DemoAccount::installIdentity()
{
    OidcUser user;
    user.subject = QStringLiteral("8b0e6f4e-2f6a-4d8e-9c3b-5d1a7e0c9f21");
    user.email = QString::fromUtf8(kEmail);
    user.name = QString::fromUtf8(kName);
    m_server.oidc().setUser(user);
}

void DemoAccount::installProfile()
{
    m_server.account().setName(QString::fromUtf8(kName));
}

// A year of made-up but consistent activity up to today: the summary's words are the current
// month's daily words, and the latest sessions fall on the latest active days.
void DemoAccount::installUsage()
{
    const QDate today = QDate::currentDate();
    QJsonArray daily;
    QJsonArray sessions;
    qint64 wordsThisMonth = 0;
    for (QDate day = today.addDays(-365); day <= today; day = day.addDays(1)) {
        const int seed = day.dayOfYear() * 53 + day.year();
        const int words = day.dayOfWeek() == 7 ? 0 : seed % 900;
        const int sessionsCount = words == 0 ? 0 : words / 150 + 1;
        daily.append(QJsonObject{{"day", day.toString(Qt::ISODate)},
                                 {"words_used", words},
                                 {"sessions_count", sessionsCount},
                                 {"duration_seconds", words * 2 / 5},
                                 {"activity_level", words == 0 ? 0 : words / 225 + 1}});
        if (day.year() == today.year() && day.month() == today.month()) {
            wordsThisMonth += words;
        }
        if (words == 0) {
            continue;
        }
        // Newest first; the minutes come now as a number, now as a numeric string, as the server
        // sends them.
        const double minutes = words / 120.0;
        QJsonObject session{{"id", QStringLiteral("demo-session-%1").arg(day.toString(Qt::ISODate))},
                            {"created_at", day.startOfDay(QTimeZone::utc()).addSecs(9 * 3600).toString(Qt::ISODate)},
                            {"duration_seconds", words * 2 / 5},
                            {"minutes_consumed", seed % 2 == 0
                                                     ? QJsonValue(minutes)
                                                     : QJsonValue(QString::number(minutes, 'f', 2))}};
        if (seed % 3 != 0) {
            session.insert(QStringLiteral("language"), QStringLiteral("ru"));
        }
        sessions.prepend(session);
    }
    const QDate nextMonth = QDate(today.year(), today.month(), 1).addMonths(1);

    auto* usage = new UsagePeer(m_server);
    usage->setDailyPoints(daily);
    usage->setSessions(sessions);
    usage->setSummary(QJsonObject{{"words_used", wordsThisMonth},
                                  {"words_limit", 10000},
                                  {"days_until_reset", today.daysTo(nextMonth)}});
}
