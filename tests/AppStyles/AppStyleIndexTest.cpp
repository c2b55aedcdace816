/*
 * Runs AppStyleIndex against the local test server, with a clock that stands still until a test
 * moves it. Groups reach the index either directly through update() or through refresh(), which
 * makes it GET kBase, and the tests then look at the badge set, the time stamp and the number of
 * recorded requests. The server object is reached through a static accessor, so SetUp clears its
 * requests and puts back the default answer before each test.
 */
#include "Services/AppStyles/AppStyleIndex.h"

#include "ApiTestServer.h"
#include "FixedTokenSource.h"

#include <QJsonArray>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

const QString kBase = QStringLiteral("/api/voice-commands/app-styles");
const QDateTime kStart = QDateTime::fromString(QStringLiteral("2026-03-01T10:00:00Z"), Qt::ISODate);

// The id doubles as the group's name and each bundle ID as its app's name. The defaults give a
// group that earns badges, so a test overrides just the property that should rule it out.
AppStyleGroup indexGroup(const QString& id, QStringList bundleIDs, bool isEnabled = true,
                         const QString& prompt = QStringLiteral("Вежливо"), bool isRest = false)
{
    AppStyleGroup result{id, id, {}, isEnabled, prompt, isRest};
    for (const QString& bundleID : bundleIDs) {
        result.apps.append(AppRef{bundleID, bundleID});
    }
    return result;
}

// Enabled, ordinary and with a prompt, so a successful fetch of this group puts exactly its one
// bundle ID in the set.
QJsonObject indexGroupJson(const QString& id, const QString& bundleID)
{
    return QJsonObject{
        {QStringLiteral("id"), id},
        {QStringLiteral("name"), id},
        {QStringLiteral("prompt"), QStringLiteral("Кратко")},
        {QStringLiteral("is_enabled"), true},
        {QStringLiteral("is_rest"), false},
        {QStringLiteral("apps"), QJsonArray{QJsonObject{{QStringLiteral("bundle_id"), bundleID},
                                                        {QStringLiteral("name"), bundleID}}}}};
}

class AppStyleIndexTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        server().clearRequests();
        serveGroups(QJsonArray{indexGroupJson("g1", QStringLiteral("org.gnome.gedit"))});
    }

    static TestServer& server() { return ApiTestServer::instance(); }
    static void serveGroups(const QJsonArray& groups)
    {
        server().respondJson("GET", kBase, 200, QJsonObject{{QStringLiteral("groups"), groups}});
    }

    // Asks for a refresh and, when one was started (it stamps the time at once), waits for its end.
    bool refresh(int maxAgeSeconds = AppStyleIndex::kDefaultMaxAgeSeconds)
    {
        // The spy must exist before the call, and wait() counts only a signal that arrives while
        // it runs the event loop.
        QSignalSpy finished(&m_index, &AppStyleIndex::refreshFinished);
        const auto before = m_index.lastRefresh();
        m_index.refreshIfStale(fixedTokenSource(QStringLiteral("token-1")), maxAgeSeconds);
        // A start is recognised by a changed stamp, so a test has to move m_now after an earlier
        // update or fetch. At an unchanged time a started refresh would look like none.
        if (m_index.lastRefresh() == before) {
            return false;
        }
        // Gives true for a failed fetch too, as long as it ended. False can also mean that 10
        // seconds passed without an end.
        return finished.wait(10000);
    }

    // Declared before m_index because the index's clock reads it through this lambda on each call;
    // members are destroyed in reverse order, so it also outlives the index.
    QDateTime m_now = kStart;
    AppStyleIndex m_index{ApiTestServer::restClient(), [this] { return m_now; }};
};

TEST_F(AppStyleIndexTest, OnlyEnabledOrdinaryGroupsWithAPromptGiveBadges)
{
    m_index.update({indexGroup("mail", {"thunderbird", "org.gnome.Evolution"}),
                    indexGroup("off", {"org.gnome.gedit"}, false),
                    indexGroup("blank", {"code"}, true, QStringLiteral(" \n\t ")),
                    indexGroup("rest", {"firefox"}, true, QStringLiteral("Всегда"), true),
                    indexGroup("chat", {"thunderbird", "telegram"})});

    EXPECT_EQ(m_index.styledBundleIDs(), (QSet<QString>{"thunderbird", "org.gnome.Evolution", "telegram"}));
    EXPECT_TRUE(m_index.showsBadge(QStringLiteral("thunderbird")));
    // Bundle IDs are matched with case.
    EXPECT_FALSE(m_index.showsBadge(QStringLiteral("Thunderbird")));
    EXPECT_FALSE(m_index.showsBadge(QStringLiteral("org.gnome.gedit")));
    EXPECT_FALSE(m_index.showsBadge(QStringLiteral("firefox")));
    EXPECT_EQ(m_index.lastRefresh(), kStart);
}

TEST_F(AppStyleIndexTest, AFetchReplacesTheSetAndTheNextOneWaitsForMaxAgeAfterTheAnswer)
{
    m_index.update({indexGroup("mail", {"thunderbird"})});
    // Exactly 300 seconds old is already stale, while 299 is not. After the fetch at 300 the count
    // restarts there: 599 is 299 seconds later and starts nothing, 600 is 300 later and does.
    m_now = kStart.addSecs(300);

    ASSERT_TRUE(refresh());
    EXPECT_EQ(m_index.styledBundleIDs(), QSet<QString>{QStringLiteral("org.gnome.gedit")});

    m_now = kStart.addSecs(599);
    EXPECT_FALSE(refresh());
    m_now = kStart.addSecs(600);
    EXPECT_TRUE(refresh());
    EXPECT_EQ(server().requests(kBase).size(), 2);
}

TEST_F(AppStyleIndexTest, ALocalUpdateOrABackwardClockPostponesTheFetch)
{
    m_index.update({indexGroup("mail", {"thunderbird"})});

    m_now = kStart.addSecs(299);
    EXPECT_FALSE(refresh());
    // The age becomes -3600 seconds, which is below the limit, so the index waits instead of
    // fetching.
    m_now = kStart.addSecs(-3600);
    EXPECT_FALSE(refresh());
    EXPECT_TRUE(server().requests(kBase).isEmpty());
}

TEST_F(AppStyleIndexTest, AFailedFetchKeepsTheBadgesAndIsRetriedOnlyAfterMaxAge)
{
    m_index.update({indexGroup("mail", {"thunderbird"})});
    server().respondJson("GET", kBase, 500, QByteArray("down"));
    m_now = kStart.addSecs(400);

    // True here means that the fetch ended, not that it succeeded.
    ASSERT_TRUE(refresh());
    EXPECT_EQ(m_index.styledBundleIDs(), QSet<QString>{QStringLiteral("thunderbird")});
    // The failure moves the stamp as well, so the next attempt is due at 400 + 300 = 700 and not
    // at 699.
    EXPECT_EQ(m_index.lastRefresh(), kStart.addSecs(400));

    m_now = kStart.addSecs(699);
    EXPECT_FALSE(refresh());
    // Status 200 with a number where the array belongs counts as a failure too and must not empty
    // the set.
    server().respondJson("GET", kBase, 200, QByteArray("{\"groups\": 1}"));
    m_now = kStart.addSecs(700);
    ASSERT_TRUE(refresh());
    EXPECT_EQ(m_index.styledBundleIDs(), QSet<QString>{QStringLiteral("thunderbird")});
    EXPECT_EQ(server().requests(kBase).size(), 2);
}

TEST_F(AppStyleIndexTest, CallsWhileAFetchRunsStartNoSecondOne)
{
    // The 300 ms delay keeps the first request open while the second call is made.
    server().route("GET", kBase, [](const RecordedRequest&) {
        return ScriptedResponse::json(200, QJsonObject{{QStringLiteral("groups"), QJsonArray()}})
            .withDelay(300);
    });
    QSignalSpy finished(&m_index, &AppStyleIndex::refreshFinished);

    m_index.refreshIfStale(fixedTokenSource(QStringLiteral("token-1")));
    m_index.refreshIfStale(fixedTokenSource(QStringLiteral("token-1")));
    ASSERT_TRUE(finished.wait(10000));

    EXPECT_EQ(server().requests(kBase).size(), 1);
    EXPECT_EQ(finished.size(), 1);
}

} // namespace
