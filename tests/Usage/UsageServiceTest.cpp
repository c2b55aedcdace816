/*
 * Exercises the usage service against a local server that plays the backend and a SQLite file in a
 * temporary folder that holds the last summary. A load asks for the summary first, then the
 * sessions, and a good summary goes both to memory and to the stored snapshot. Tests script the
 * replies before calling load, then compare the service's own state, the snapshot row, and a
 * second service built on the same store, which stands for the next start.
 */
#include "Services/Usage/UsageService.h"

#include "Services/Storage/LocalStore.h"
#include "Services/Storage/UsageSnapshotCache.h"
#include "TestServer.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

namespace {

const QString kSummaryPath = QStringLiteral("/api/usage/me");
const QString kSessionsPath = QStringLiteral("/api/usage/me/sessions");
const QString kServiceToken = QStringLiteral("usage-token");

// Undefined leaves days_until_reset out, while an explicit null puts the key in with a null value:
// summary(10) does the first, summary(5, QJsonValue::Null) the second.
QJsonObject summary(int wordsUsed, const QJsonValue& daysUntilReset = QJsonValue::Undefined)
{
    QJsonObject object{{"words_used", wordsUsed}, {"words_limit", 2000}};
    if (!daysUntilReset.isUndefined()) {
        object.insert(QStringLiteral("days_until_reset"), daysUntilReset);
    }
    return QJsonObject{{"data", object}};
}

// The two entries differ in form: minutes_consumed is text in one and a number in the other, and
// only the first has a language. Both have to parse.
QJsonObject sessions()
{
    return QJsonObject{{"data", QJsonArray{QJsonObject{{"id", "s2"},
                                                       {"created_at", "2025-03-02T09:00:00Z"},
                                                       {"duration_seconds", 40},
                                                       {"minutes_consumed", "0.75"},
                                                       {"language", "ru"}},
                                           QJsonObject{{"id", "s1"},
                                                       {"created_at", "2025-03-01T09:00:00Z"},
                                                       {"duration_seconds", 20},
                                                       {"minutes_consumed", 0.25}}}}};
}

class UsageServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_server.start());
        m_server.acceptToken(kServiceToken);
        m_store = std::make_unique<LocalStore>(m_dir.filePath(QStringLiteral("cache.sqlite")));
    }

    void answer(const QString& path, const ScriptedResponse& response)
    {
        m_server.route(
            "GET", path, [response](const RecordedRequest&) { return response; },
            TestServer::Access::BearerRequired);
    }

    // Each call gives a new service over the shared store, so calling it again after a load shows
    // what survived in storage, apart from the first service's memory.
    std::unique_ptr<UsageService> service()
    {
        return std::make_unique<UsageService>(*m_store, RestClient(m_network, m_server.httpBaseUrl()));
    }

    std::optional<CachedUsageSnapshot> snapshot() { return UsageSnapshotCache(*m_store).load(); }

    // Counts every write to the snapshot row from here on.
    int snapshotWrites()
    {
        QSqlQuery query(m_store->database());
        // If counting was not set up, the table is missing, the query fails and next() returns
        // false: the result is -1, which cannot be mistaken for zero writes.
        query.exec(QStringLiteral("SELECT COUNT(*) FROM temp.snapshotWrites"));
        return query.next() ? query.value(0).toInt() : -1;
    }
    void countSnapshotWrites()
    {
        // Temporary tables and triggers belong to one SQLite connection, so writes are seen only
        // when they go through that same connection. Deletes are not counted.
        QSqlQuery query(m_store->database());
        ASSERT_TRUE(query.exec(QStringLiteral("CREATE TEMP TABLE snapshotWrites (n INTEGER)")));
        // The marker %1 occurs twice, so one arg() call fills both the trigger name and the event:
        // snapshotINSERT fires after INSERT, snapshotUPDATE after UPDATE.
        for (const char* event : {"INSERT", "UPDATE"}) {
            ASSERT_TRUE(query.exec(
                QStringLiteral("CREATE TEMP TRIGGER snapshot%1 AFTER %1 ON main.CachedUsageSnapshot"
                               " BEGIN INSERT INTO snapshotWrites VALUES (1); END")
                    .arg(QLatin1String(event))));
        }
    }

    QTemporaryDir m_dir;
    TestServer m_server;
    QNetworkAccessManager m_network;
    // Declared after m_dir, so it is destroyed first and the database closes before its folder is
    // removed.
    std::unique_ptr<LocalStore> m_store;
};

TEST_F(UsageServiceTest, LoadsSummaryThenSessionsAndKeepsTheSummary)
{
    answer(kSummaryPath, ScriptedResponse::json(200, summary(120, 9)));
    answer(kSessionsPath, ScriptedResponse::json(200, sessions()));
    auto usage = service();
    QSignalSpy loading(usage.get(), &UsageProviding::isLoadingChanged);

    QCoro::waitFor(usage->load(kServiceToken));

    ASSERT_TRUE(usage->usage().has_value());
    EXPECT_EQ(usage->usage()->words_used, 120);
    EXPECT_EQ(usage->usage()->days_until_reset, 9);
    ASSERT_EQ(usage->sessions().size(), 2);
    EXPECT_EQ(usage->sessions()[0].minutes_consumed, 0.75);
    EXPECT_EQ(usage->sessions()[1].language, std::nullopt);
    EXPECT_EQ(usage->loadError(), std::nullopt);
    EXPECT_FALSE(usage->isLoading());
    // Exactly two signals, true at the start and false at the end; the step from summary to
    // sessions causes none.
    ASSERT_EQ(loading.size(), 2);
    EXPECT_TRUE(loading[0].at(0).toBool());
    EXPECT_FALSE(loading[1].at(0).toBool());

    const auto requests = m_server.requests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0].path, kSummaryPath);
    EXPECT_EQ(requests[1].path, kSessionsPath);
    EXPECT_EQ(requests[1].query.queryItemValue(QStringLiteral("page")), QLatin1String("1"));
    EXPECT_EQ(requests[1].query.queryItemValue(QStringLiteral("page_size")), QLatin1String("5"));
    EXPECT_EQ(requests[0].header("authorization"), "Bearer " + kServiceToken.toUtf8());

    ASSERT_TRUE(snapshot().has_value());
    EXPECT_EQ(snapshot()->wordsUsed, 120);
    EXPECT_EQ(service()->usage()->words_used, 120);
}

TEST_F(UsageServiceTest, WithoutAnySummaryTheLoadReportsAnError)
{
    answer(kSummaryPath, ScriptedResponse::raw(401, R"({"error":"expired"})"));
    answer(kSessionsPath, ScriptedResponse::json(200, sessions()));
    auto usage = service();

    QCoro::waitFor(usage->load(kServiceToken));

    EXPECT_FALSE(usage->usage().has_value());
    // A refused summary does not stop the load: the sessions are still requested and kept. The
    // error appears because neither the reply nor the cache has any figures.
    EXPECT_EQ(usage->sessions().size(), 2);
    EXPECT_EQ(usage->loadError(), QStringLiteral("Не удалось загрузить данные"));
    EXPECT_FALSE(usage->isLoading());
    EXPECT_FALSE(snapshot().has_value());
}

TEST_F(UsageServiceTest, ASessionFailureKeepsTheSessionsAndStillSavesTheSummary)
{
    answer(kSummaryPath, ScriptedResponse::json(200, summary(10)));
    answer(kSessionsPath, ScriptedResponse::malformedJson());
    auto usage = service();

    QCoro::waitFor(usage->load(kServiceToken));

    EXPECT_EQ(usage->usage()->words_used, 10);
    EXPECT_TRUE(usage->sessions().isEmpty());
    // Missing sessions alone raise no error.
    EXPECT_EQ(usage->loadError(), std::nullopt);
    EXPECT_EQ(snapshot()->wordsUsed, 10);
}

TEST_F(UsageServiceTest, CachedFiguresShowAtOnceAndSurviveALoadThatFailsCompletely)
{
    UsageSnapshotCache(*m_store).save(UsageSummary{77, -1, 3});
    // Counting starts after the seeding save, otherwise that write would be in the final count.
    countSnapshotWrites();
    answer(kSummaryPath, ScriptedResponse::malformedJson());
    answer(kSessionsPath, ScriptedResponse::raw(500, "down"));
    auto usage = service();
    ASSERT_TRUE(usage->usage().has_value());
    EXPECT_EQ(usage->usage()->words_used, 77);
    EXPECT_EQ(usage->usage()->words_limit, -1);

    QCoro::waitFor(usage->load(kServiceToken));

    EXPECT_EQ(usage->usage()->words_used, 77);
    // Both replies fail, yet no error is reported, because the cached 77 is still there to show.
    EXPECT_EQ(usage->loadError(), std::nullopt);
    EXPECT_TRUE(usage->sessions().isEmpty());
    EXPECT_EQ(snapshotWrites(), 0);
}

// The cached figures are read when they are first asked for, not when the service is made (a
// start that shows none leaves the cache alone): figures the cache holds by then are the ones shown.
TEST_F(UsageServiceTest, ReadsTheCachedFiguresWhenFirstAskedFor)
{
    auto usage = service();
    UsageSnapshotCache(*m_store).save(UsageSummary{42, 900, 5});

    ASSERT_TRUE(usage->usage().has_value());
    EXPECT_EQ(usage->usage()->words_used, 42);
    EXPECT_EQ(usage->usage()->words_limit, 900);
    EXPECT_EQ(usage->usage()->days_until_reset, 5);
}

TEST_F(UsageServiceTest, AnAbsentDaysUntilResetKeepsTheStoredOne)
{
    UsageSnapshotCache(*m_store).save(UsageSummary{1, 100, 12});
    answer(kSummaryPath, ScriptedResponse::json(200, summary(5, QJsonValue::Null)));
    answer(kSessionsPath, ScriptedResponse::json(200, sessions()));
    auto usage = service();

    QCoro::waitFor(usage->load(kServiceToken));

    EXPECT_EQ(usage->usage()->words_used, 5);
    // The live summary and the stored one part here: the service shows the reply as it came,
    // without days, while saving leaves the earlier 12 in the row for the next start.
    EXPECT_FALSE(usage->usage()->days_until_reset.has_value());
    EXPECT_EQ(service()->usage()->days_until_reset, 12);
}

TEST_F(UsageServiceTest, ClearingForgetsTheAccountAndDropsAnswersStillOnTheirWay)
{
    answer(kSummaryPath, ScriptedResponse::json(200, summary(300)));
    answer(kSessionsPath, ScriptedResponse::json(200, sessions()));
    auto usage = service();
    QCoro::waitFor(usage->load(kServiceToken));
    ASSERT_TRUE(snapshot().has_value());

    usage->clear();
    EXPECT_FALSE(usage->usage().has_value());
    EXPECT_TRUE(usage->sessions().isEmpty());
    EXPECT_FALSE(snapshot().has_value());

    // A load of the signed-out account that answers only after the sign-out.
    answer(kSummaryPath, ScriptedResponse::json(200, summary(999)).withDelay(200));
    // The spy is made before the load so the signal cannot be missed. Waiting for it puts clear()
    // after the request has reached the server, and the 200 ms delay keeps the reply back
    // meanwhile.
    QSignalSpy received(&m_server, &TestServer::requestReceived);
    auto pending = usage->load(kServiceToken);
    ASSERT_TRUE(received.wait(10000));
    usage->clear();
    // The pending load must still run to its end, but its 999 may reach neither memory nor the
    // store.
    QCoro::waitFor(std::move(pending));

    EXPECT_FALSE(usage->usage().has_value());
    EXPECT_FALSE(usage->isLoading());
    EXPECT_FALSE(snapshot().has_value());
    EXPECT_EQ(service()->usage(), std::nullopt);
}

} // namespace
