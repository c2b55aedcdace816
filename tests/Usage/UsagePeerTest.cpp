/*
 * Fills a local usage peer with fixed data and reads it back through the usage service and the
 * daily client, so both sides are checked against each other. The fixture starts the server,
 * registers a token, then attaches the peer and gives it a summary, eight sessions and three daily
 * points. Each test builds its own client on that server.
 */
#include "Services/Storage/LocalStore.h"
#include "Services/Usage/UsageDailyAPIClient.h"
#include "Services/Usage/UsageService.h"

#include "TestServer.h"
#include "UsagePeer.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QTemporaryDir>

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

namespace {

const QString kPeerToken = QStringLiteral("peer-token");

// The usage endpoints of the local peer, read through the application's own clients.
class UsagePeerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_server.start());
        m_server.acceptToken(kPeerToken);
        m_peer = new UsagePeer(m_server);
        m_peer->setSummary(QJsonObject{{"words_used", 420}, {"words_limit", -1}});
        QJsonArray sessions;
        // Sessions run from s8 down to s1, with the minutes as text, half the loop value: s8 gets
        // "4" and s4 gets "2".
        for (int i = 8; i >= 1; --i) {
            sessions.append(QJsonObject{{"id", QStringLiteral("s%1").arg(i)},
                                        {"created_at", "2025-03-01T09:00:00Z"},
                                        {"duration_seconds", i},
                                        {"minutes_consumed", QString::number(i * 0.5)}});
        }
        m_peer->setSessions(sessions);
        // The days are out of order and one belongs to February, so a request for March has both
        // something to drop and something to sort.
        m_peer->setDailyPoints(QJsonArray{point("2025-03-02"), point("2025-02-28"), point("2025-03-01")});
    }

    static QJsonObject point(const char* day)
    {
        return QJsonObject{{"day", day},
                           {"words_used", 1},
                           {"sessions_count", 1},
                           {"duration_seconds", 1},
                           {"activity_level", 1}};
    }

    QTemporaryDir m_dir;
    TestServer m_server;
    UsagePeer* m_peer = nullptr;
    QNetworkAccessManager m_network;
};

TEST_F(UsagePeerTest, ServesSummaryAndTheFirstPageOfSessions)
{
    LocalStore store(m_dir.filePath(QStringLiteral("cache.sqlite")));
    UsageService usage(store, RestClient(m_network, m_server.httpBaseUrl()));

    QCoro::waitFor(usage.load(kPeerToken));

    ASSERT_TRUE(usage.usage().has_value());
    EXPECT_EQ(usage.usage()->words_used, 420);
    EXPECT_EQ(usage.usage()->words_limit, -1);
    // Of eight sessions the service receives five, s8 to s4. The last is s4, whose text "2" is
    // read as 2.0.
    ASSERT_EQ(usage.sessions().size(), 5);
    EXPECT_EQ(usage.sessions().front().id, QLatin1String("s8"));
    EXPECT_EQ(usage.sessions().back().minutes_consumed, 2.0);
}

TEST_F(UsagePeerTest, ServesOneMonthOfDailyPointsAndRefusesOtherForms)
{
    UsageDailyAPIClient client(RestClient(m_network, m_server.httpBaseUrl()));

    const auto march = QCoro::waitFor(client.daily(QStringLiteral("2025-03"), kPeerToken));
    const auto malformed = QCoro::waitFor(client.daily(QStringLiteral("2025-3"), kPeerToken));
    const auto unauthorised =
        QCoro::waitFor(client.daily(QStringLiteral("2025-03"), QStringLiteral("other")));

    ASSERT_TRUE(march.has_value());
    ASSERT_EQ(march->size(), 2);
    EXPECT_EQ(march->at(0).day, QLatin1String("2025-03-01"));
    ASSERT_FALSE(malformed.has_value());
    // The client passes a month without two digits on unchecked, so the peer's refusal shows up as
    // an HTTP status.
    EXPECT_EQ(malformed.error().status, 400);
    ASSERT_FALSE(unauthorised.has_value());
    EXPECT_EQ(unauthorised.error().status, 401);
}

} // namespace
