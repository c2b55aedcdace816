/*
 * Checks the text forms of usage figures and the two view models that serve them: one holds the
 * summary from a usage stub, the other adds up daily points from a SQLite cache and an HTTP test
 * server. Time comes in through setClock, so days left, month choice and reload waits do not
 * depend on the date of the run. The monthly tests fill the cache or script the server, run load()
 * to its end with waitFor, then compare the figures and the number of recorded requests. The
 * default locale and the server's request list are shared by the process, so they are put back or
 * cleared around their use.
 */
#include "Services/Usage/MonthlyDictationStatsViewModel.h"
#include "Services/Usage/StatisticsViewModel.h"
#include "Services/Usage/UsageSessionFormatting.h"

#include "ApiTestServer.h"
#include "Core/Base/UtcZone.h"
#include "PreviewSupport/Main/MainWindowPreviewAuthStub.h"
#include "PreviewSupport/Main/StatisticsPreviewUsageStub.h"
#include "Services/Storage/LocalStore.h"
#include "Services/Storage/UsageDailyPointCache.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString kDaily = QStringLiteral("/api/usage/me/daily");

UsageDailyPoint figuresPoint(const QString& day, qint64 words, qint64 seconds = 0, qint64 sessions = 0)
{
    UsageDailyPoint point;
    point.day = day;
    point.words_used = words;
    point.duration_seconds = seconds;
    point.sessions_count = sessions;
    return point;
}

// Counts the usage loads the statistics view model asks for.
class CountingUsage : public StatisticsPreviewUsageStub
{
public:
    // Finishes without suspending and leaves the stub's figures alone; the length of tokens is the
    // number of loads.
    QCoro::Task<> load(QString token) override
    {
        tokens.append(token);
        co_return;
    }
    QStringList tokens;
};

} // namespace

TEST(UsageSessionFormattingTest, DurationsAndDaysToTheReset)
{
    // Minutes are never folded into hours: 3725 s is 62 × 60 + 5, hence 62 minutes. Seconds are
    // padded to two digits.
    const std::pair<qint64, const char*> durations[] = {
        {0, "0 мин 00 с"}, {5, "0 мин 05 с"}, {59, "0 мин 59 с"}, {65, "1 мин 05 с"}, {3725, "62 мин 05 с"}};
    for (const auto& [seconds, text] : durations) {
        EXPECT_EQ(UsageSessionFormatting::durationLabel(seconds), QString::fromUtf8(text));
    }
    // From noon on 1 March to midnight on 1 April is 30.5 days and 30 is expected, so the day
    // already begun does not count. On the last day of a month the answer is therefore 0.
    const QTime noon(12, 0);
    EXPECT_EQ(UsageSessionFormatting::daysUntilNextMonthReset(QDateTime(QDate(2026, 3, 31), noon)), 0);
    EXPECT_EQ(UsageSessionFormatting::daysUntilNextMonthReset(QDateTime(QDate(2026, 3, 30), noon)), 1);
    EXPECT_EQ(UsageSessionFormatting::daysUntilNextMonthReset(QDateTime(QDate(2026, 3, 1), noon)), 30);
    EXPECT_EQ(UsageSessionFormatting::nextMonthStart(QDateTime(QDate(2026, 12, 17), noon)).date(),
              QDate(2027, 1, 1));
}

TEST(StatisticsViewModelTest, TheServersDaysWinAndTheResetNamesTheNextMonth)
{
    StatisticsPreviewUsageStub usage;
    MainWindowPreviewAuthStub auth;
    StatisticsViewModel model(usage, auth);
    model.setClock([] { return QDateTime(QDate(2026, 12, 17), QTime(10, 0)); });

    EXPECT_EQ(model.daysLeft(), 7);
    EXPECT_EQ(model.wordsUsed(), 3125);
    // The second value is the word limit, where -1 means unlimited; the third is the server's days
    // left. A sent 0 must stay apart from a missing value, or the last day would fall back to the
    // calendar.
    usage.setUsage(UsageSummary{10, -1, 0});
    EXPECT_EQ(model.daysLeft(), 0) << "zero from the server is kept";
    EXPECT_TRUE(model.isWordsUnlimited());
    // Without days from the server the clock decides: 31 − 17 December leaves 14.
    usage.setUsage(UsageSummary{10, 100, std::nullopt});
    EXPECT_EQ(model.daysLeft(), 14);
    usage.setUsage(std::nullopt);
    EXPECT_EQ(model.wordsUsed(), 0);
    EXPECT_FALSE(model.isWordsUnlimited());
    // The name of the month between the two parts is left unchecked. From 17 December the reset
    // falls on 1 January, so the year has to move on as well.
    EXPECT_TRUE(model.resetText().startsWith(QStringLiteral("Сброс 1 ")));
    EXPECT_TRUE(model.resetText().endsWith(QStringLiteral(" 2027")));
}

TEST(StatisticsViewModelTest, AReloadWaitsFifteenSecondsUnlessForced)
{
    CountingUsage usage;
    MainWindowPreviewAuthStub auth;
    StatisticsViewModel model(usage, auth);
    QDateTime now(QDate(2026, 5, 4), QTime(9, 0));
    // Captured by reference: changing now below moves the model's time without setting a new
    // clock.
    model.setClock([&now] { return now; });

    QCoro::waitFor(model.refresh());
    now = now.addSecs(10);
    QCoro::waitFor(model.refresh());
    EXPECT_EQ(usage.tokens.size(), 1);
    QCoro::waitFor(model.refresh(true));
    EXPECT_EQ(usage.tokens.size(), 2);
    // It is now 09:00:25, which is 15 s after the forced load and 25 s after the first, so the
    // wait is over from whichever it is counted. Exactly 15 s is already enough.
    now = now.addSecs(15);
    QCoro::waitFor(model.refresh());
    EXPECT_EQ(usage.tokens.size(), 3);
    now = now.addSecs(-60);
    QCoro::waitFor(model.refresh());
    EXPECT_EQ(usage.tokens.size(), 3) << "a clock set back counts as too soon";
    EXPECT_EQ(usage.tokens.first(), QString::fromLatin1(MainWindowPreviewAuthStub::kPlaceholderToken));
}

TEST(UsageSessionFormattingTest, MinutesWordsAndTimestamps)
{
    // The unit is picked from the raw value and rounding follows: 59.99 is still below 60 and
    // prints as 60.0m, not 1.0h. A negative value stands for no limit.
    const std::pair<double, const char*> minutes[] = {{0, "0.0m"},  {45, "45.0m"}, {59.99, "60.0m"},
                                                      {60, "1.0h"}, {90, "1.5h"},  {-1, "∞"}};
    for (const auto& [value, text] : minutes) {
        EXPECT_EQ(UsageSessionFormatting::minutesLabel(value), QString::fromUtf8(text)) << value;
    }
    // The default locale belongs to the process. Up to the line that restores it there are just
    // EXPECT checks, which do not leave the test on failure, so later tests do not inherit this
    // locale.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    EXPECT_EQ(UsageSessionFormatting::wordsLabel(1234567), QStringLiteral("1 234 567"))
        << "a plain space even where the locale groups with a non-breaking one";
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(UsageSessionFormatting::wordsLabel(1234567), QStringLiteral("1 234 567"));
    EXPECT_EQ(UsageSessionFormatting::wordsLabel(999), QStringLiteral("999"));
    // Only the negative limit turns into the sign for unlimited; 0 is a real limit and is printed
    // as a number.
    EXPECT_EQ(UsageSessionFormatting::wordsLimitLabel(-1), QStringLiteral("∞"));
    EXPECT_EQ(UsageSessionFormatting::wordsLimitLabel(0), QStringLiteral("0"));
    EXPECT_EQ(UsageSessionFormatting::nextResetMonthDay(QDateTime(QDate(2026, 12, 17), QTime(12, 0))),
              QStringLiteral("Resets on Jan 1"));
    QLocale::setDefault(QLocale::system());

    // QDateTime compares instants, so 12:26:53 at +03:00 equals 09:26:53 UTC. The fraction has to
    // survive too: .120 is 120 ms.
    const QDateTime expected(QDate(2025, 3, 14), QTime(9, 26, 53), utcZone());
    EXPECT_EQ(UsageSessionFormatting::parseISO8601(QStringLiteral("2025-03-14T09:26:53.120Z")),
              expected.addMSecs(120));
    EXPECT_EQ(UsageSessionFormatting::parseISO8601(QStringLiteral("2025-03-14T09:26:53Z")), expected);
    EXPECT_EQ(UsageSessionFormatting::parseISO8601(QStringLiteral("2025-03-14T12:26:53+03:00")), expected);
    // A date alone, a time without a zone, month 13 and plain words all give no value instead of a
    // guessed instant.
    for (const char* refused : {"2025-03-14", "2025-03-14T09:26:53", "2025-13-14T09:26:53Z", "yesterday"}) {
        EXPECT_EQ(UsageSessionFormatting::parseISO8601(QString::fromLatin1(refused)), std::nullopt)
            << refused;
    }
}

// Members are destroyed in reverse order, so the store is closed before QTemporaryDir deletes the
// directory its file lies in. Keep m_dir declared ahead of m_store.
class MonthlyStatsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        openStore();
        // The server object outlives a single test, and the cases below count requests from zero.
        ApiTestServer::instance().clearRequests();
    }

    // A store of its own for every case.
    void openStore()
    {
        // The old store goes first, then the counter gives the next one a new file name (cache-1,
        // cache-2), so no points carry over. A model made on the old store must be gone by then;
        // the loop below keeps its model inside the loop body for that.
        m_store.reset();
        m_store =
            std::make_unique<LocalStore>(m_dir.filePath(QStringLiteral("cache-%1.sqlite").arg(++m_stores)));
    }

    std::unique_ptr<MonthlyDictationStatsViewModel> model(std::optional<QString> token)
    {
        AccessTokenProvider provider = [token]() -> QCoro::Task<std::optional<QString>> {
            return tokenTask(token);
        };
        auto made = std::make_unique<MonthlyDictationStatsViewModel>(
            provider, *m_store, RestClient(m_network, ApiTestServer::baseUrl()));
        // 31 March is a demanding date: February has no 31st, yet it must be found as the previous
        // month.
        made->setClock([] { return QDateTime(QDate(2026, 3, 31), QTime(12, 0)); });
        return made;
    }

    // A coroutine copies its parameters into its own frame, whereas captures stay in the lambda
    // object. Passing the token as a parameter keeps it alive even if the provider is gone when
    // the task resumes.
    static QCoro::Task<std::optional<QString>> tokenTask(std::optional<QString> token) { co_return token; }

    QTemporaryDir m_dir;
    int m_stores = 0;
    std::unique_ptr<LocalStore> m_store;
    QNetworkAccessManager m_network;
};

TEST_F(MonthlyStatsTest, TheChangeAgainstLastMonthIsRoundedAwayFromZero)
{
    struct Case
    {
        qint64 previous;
        qint64 current;
        // Empty when the previous month has no words, as there is nothing to divide by.
        std::optional<int> percent;
    };
    // 200 → 101 is −49.5 %, expected as −50, while 3 → 4 is 33.3 % and becomes 33.
    const Case cases[] = {{200, 300, 50}, {200, 0, -100}, {200, 101, -50}, {3, 4, 33}, {0, 40, std::nullopt}};
    for (const Case& c : cases) {
        openStore();
        // The point of 1 April lies after the clock's month; its 1000 words would show in the sum
        // if it were counted. The 90 s over 2 sessions give the 1.5 minutes and the 45 s average
        // checked below.
        UsageDailyPointCache(*m_store).upsertDailyPoints(
            {figuresPoint(QStringLiteral("2026-02-28"), c.previous),
             figuresPoint(QStringLiteral("2026-03-31"), c.current, 90, 2),
             figuresPoint(QStringLiteral("2026-04-01"), 1000)});
        auto stats = model(std::nullopt);
        QCoro::waitFor(stats->load());
        EXPECT_EQ(stats->wordsUsed(), c.current);
        EXPECT_EQ(stats->wordsChangePercent(), c.percent) << c.previous << " → " << c.current;
        EXPECT_DOUBLE_EQ(stats->dictationMinutes(), 1.5);
        EXPECT_EQ(stats->averageSessionSeconds(), 45);
    }
    EXPECT_TRUE(ApiTestServer::instance().requests().isEmpty()) << "no token, no request";
}

TEST_F(MonthlyStatsTest, TheServersDaysGoIntoTheCacheAndLastMonthIsAskedForOnce)
{
    TestServer& server = ApiTestServer::instance();
    const QString token = QStringLiteral("monthly-token");
    server.acceptToken(token);
    // The reply is built from the month in the query, so February and March get different words
    // from one route.
    server.route("GET", kDaily, [](const RecordedRequest& request) {
        const QString month = request.query.queryItemValue(QStringLiteral("month"));
        const QJsonObject day{{"day", month + QStringLiteral("-02")},
                              {"words_used", month == QLatin1String("2026-03") ? 1234567 : 10},
                              {"sessions_count", 3},
                              {"duration_seconds", 100},
                              {"activity_level", 1}};
        return ScriptedResponse::json(200, QJsonObject{{"data", QJsonArray{day}}});
    });

    auto stats = model(token);
    QCoro::waitFor(stats->load());
    EXPECT_EQ(stats->wordsUsed(), 1234567);
    // 100 s over 3 sessions is 33.3, rounded to 33.
    EXPECT_EQ(stats->averageSessionSeconds(), 33);
    EXPECT_EQ(server.requests().size(), 2);
    EXPECT_FALSE(stats->isLoading());

    // A new model has no earlier load to wait for, but it shares the store: it asks for March
    // again and finds February there, so 2 requests become 3.
    auto next = model(token);
    QCoro::waitFor(next->load());
    EXPECT_EQ(server.requests().size(), 3) << "last month is cached now";
    QCoro::waitFor(next->load());
    EXPECT_EQ(server.requests().size(), 3) << "again within 20 s: the cache only";
}
