/*
 * Tests the year heatmap: colours and sample levels, streaks, the 53-week window, and the loading
 * of months through cache and server. A view model gets a token source, the store and a REST
 * client; load() asks the server for the months it still needs, stores their days, and builds
 * cells and totals from the store. Without a token it works from the cache alone. The request
 * rules are tested by clearing the server's list, loading again with the same or a new model, and
 * comparing the months asked for. Month turns and time zones are covered for the monthly view
 * model as well.
 */
#include "Features/Usage/UsageHeatmap.h"
#include "Features/Usage/UsageHeatmapViewModel.h"
#include "Services/Usage/MonthlyDictationStatsViewModel.h"

#include "ApiTestServer.h"
#include "Core/Base/UtcZone.h"
#include "Services/Storage/LocalStore.h"
#include "Services/Storage/UsageDailyPointCache.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ctime>

namespace {

const QString kHeatmapDaily = QStringLiteral("/api/usage/me/daily");
const QString kToken = QStringLiteral("heatmap-token");

// The defaults of 1 session and 10 words enter the totals checked below, so changing them changes
// the expected sums.
UsageDailyPoint point(const QDate& day, qint64 level, qint64 sessions = 1, qint64 words = 10)
{
    UsageDailyPoint point;
    point.day = day.toString(QStringLiteral("yyyy-MM-dd"));
    point.words_used = words;
    point.sessions_count = sessions;
    point.duration_seconds = 60;
    point.activity_level = level;
    return point;
}

QCoro::Task<std::optional<QString>> tokenTask(std::optional<QString> token)
{
    co_return token;
}

AccessTokenProvider tokenSource(std::optional<QString> token)
{
    // The lambda is no coroutine itself: it hands a copy of the token to tokenTask, whose frame
    // then owns it. The task thus does not depend on the lambda staying alive.
    return [token]() -> QCoro::Task<std::optional<QString>> { return tokenTask(token); };
}

// Sets the process's time zone for one case and puts the previous one back.
class TimeZoneScope
{
public:
    // The old value is read in the initialisers, before the body overwrites it. qgetenv gives an
    // empty array both for an unset and for an empty variable, so whether it was set is kept
    // separately. TZ applies to the whole process, so two scopes must not overlap on different
    // threads.
    explicit TimeZoneScope(const char* zone)
        : m_previous(qgetenv("TZ")), m_hadPrevious(qEnvironmentVariableIsSet("TZ"))
    {
        set(zone);
    }
    ~TimeZoneScope()
    {
        if (m_hadPrevious) {
            set(m_previous.constData());
        } else {
            // An unset variable selects the system's own zone, so it is removed again instead of
            // being set to an empty text.
            qunsetenv("TZ");
            tzset();
        }
    }
    static void set(const char* zone)
    {
        qputenv("TZ", zone);
        // Makes the C library read TZ again; changing the variable alone need not reach local time
        // conversions.
        tzset();
    }

private:
    QByteArray m_previous;
    bool m_hadPrevious;
};

// The store lives in a temporary directory and is shared by the models a test makes, which is how
// a second model sees what the first one fetched. m_dir comes first so that it is removed after
// the store is closed.
class UsageHeatmapTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_store = std::make_unique<LocalStore>(m_dir.filePath(QStringLiteral("cache.sqlite")));
        TestServer& server = ApiTestServer::instance();
        server.clearRequests();
        server.acceptToken(kToken);
        // Every month answers with its 2nd day, and with one day far outside any window.
        server.route("GET", kHeatmapDaily, [](const RecordedRequest& request) {
            const QString month = request.query.queryItemValue(QStringLiteral("month"));
            const QJsonObject day{{"day", month + QStringLiteral("-02")},
                                  {"words_used", 5},
                                  {"sessions_count", 1},
                                  {"duration_seconds", 30},
                                  {"activity_level", 2}};
            // Its 1000 words dwarf the 5 of a normal day, so a sum that ignored the window would
            // be off at once.
            const QJsonObject stray{{"day", QStringLiteral("1999-01-01")},
                                    {"words_used", 1000},
                                    {"sessions_count", 1},
                                    {"duration_seconds", 30},
                                    {"activity_level", 4}};
            return ScriptedResponse::json(200, QJsonObject{{"data", QJsonArray{day, stray}}});
        });
    }

    std::unique_ptr<UsageHeatmapViewModel> heatmap(std::optional<QString> token, QDateTime now)
    {
        auto made = std::make_unique<UsageHeatmapViewModel>(tokenSource(std::move(token)), *m_store,
                                                            RestClient(m_network, ApiTestServer::baseUrl()));
        // The time is copied, so this model's clock stands still; a repeated load always falls
        // within its reload wait.
        made->setClock([now] { return now; });
        return made;
    }

    std::unique_ptr<MonthlyDictationStatsViewModel> monthly(const QDateTime* now)
    {
        auto made = std::make_unique<MonthlyDictationStatsViewModel>(
            tokenSource(kToken), *m_store, RestClient(m_network, ApiTestServer::baseUrl()));
        // Reads the time through the pointer at each call, which lets a test move the clock
        // between two loads of one model. The pointed-to value has to outlive the model, so
        // declare it first.
        made->setClock([now] { return *now; });
        return made;
    }

    QStringList requestedMonths() const
    {
        QStringList months;
        for (const RecordedRequest& request : ApiTestServer::instance().requests()) {
            months.append(request.query.queryItemValue(QStringLiteral("month")));
        }
        // Sorted so that the order in which requests arrive does not matter; yyyy-MM sorts by date
        // as plain text. Duplicates stay in, so a month asked for twice fails the comparison.
        months.sort();
        return months;
    }

    QTemporaryDir m_dir;
    std::unique_ptr<LocalStore> m_store;
    QNetworkAccessManager m_network;
};

} // namespace

TEST(UsageHeatmapGridTest, LevelsColoursAndTheSample)
{
    // Levels outside 0 to 4 take the colour of the nearest end, so stored levels need no clamping
    // before they are drawn.
    EXPECT_EQ(UsageHeatmap::color(-3), UsageHeatmap::color(0));
    EXPECT_EQ(UsageHeatmap::color(9), UsageHeatmap::color(4));
    EXPECT_NE(UsageHeatmap::color(1), UsageHeatmap::color(4));
    EXPECT_TRUE(UsageHeatmap::placeholderLevels(0).isEmpty());
    const QList<int> sample = UsageHeatmap::placeholderLevels();
    // 53 weeks of 7 days.
    ASSERT_EQ(sample.size(), 371);
    // The sample must come out the same at each call, so it cannot depend on an unseeded random
    // source.
    EXPECT_EQ(sample, UsageHeatmap::placeholderLevels());
    for (int i = 0; i < sample.size(); ++i) {
        const int week = i / 7;
        // Weeks 0 to 39 must be empty, weeks 40 to 44 may reach level 2 and weeks 45 to 52 level
        // 4. Week 40 starts at index 280, week 45 at 315.
        const int ceiling = week < 40 ? 0 : week < 45 ? 2 : 4;
        EXPECT_LE(sample[i], ceiling) << "week " << week;
        EXPECT_GE(sample[i], 0);
    }
}

TEST(UsageHeatmapStreakTest, CurrentAndRecordStreaks)
{
    struct Case
    {
        QList<int> levels;
        // Index into levels, not a date.
        int today;
        int current;
        int record;
    };
    const Case cases[] = {
        {{1, 1, 1, 0}, 3, 0, 3},        // nothing today: no current streak, the run before is the record
        {{0, 5, 1, 1}, 3, 3, 3},        // a level above 4 counts as active
        {{1, -1, 1, 1, 0, 1}, 3, 2, 2}, // a level below 1 breaks the run
        {{1, 1, 1, 1}, 3, 4, 4},        // every day active: both reach the first day
        {{0, 0, 1, 1, 1}, 2, 1, 3},     // days after today count toward the record only
    };
    for (const Case& c : cases) {
        // The current streak runs back from today and includes it. In the third case indexes 3 and
        // 2 are active and the −1 at index 1 stops the count at 2.
        EXPECT_EQ(UsageHeatmapViewModel::currentStreak(c.levels, c.today), c.current) << c.levels.size();
        // Takes no today: in the last case indexes 2 to 4 make a record of 3, although the current
        // streak is just 1.
        EXPECT_EQ(UsageHeatmapViewModel::longestStreak(c.levels), c.record) << c.levels.size();
    }
}

TEST_F(UsageHeatmapTest, TheWindowEndsOnThisWeeksSaturdayWhateverTheWeekday)
{
    struct Case
    {
        QDate today;
        int todayIndex;
    };
    // 2026-12-13 is a Sunday, 2026-12-19 a Saturday.
    const Case cases[] = {{QDate(2026, 12, 13), 364}, {QDate(2026, 12, 16), 367}, {QDate(2026, 12, 19), 370}};
    // The three days lie in one week and share a window from 2025-12-14 to 2026-12-19. Sunday is
    // index 364 (52 × 7), the top of the last column, and Wednesday is 364 + 3 = 367.
    for (const Case& c : cases) {
        const auto window = UsageHeatmapViewModel::windowFor(QDateTime(c.today, QTime(10, 0)));
        EXPECT_EQ(window.firstDay.addDays(c.todayIndex), c.today);
        EXPECT_EQ(window.firstDay.dayOfWeek(), Qt::Sunday);
        EXPECT_EQ(window.maxDay, window.firstDay.addDays(370).toString(Qt::ISODate));
        EXPECT_EQ(window.currentMonthKey, c.today.toString(QStringLiteral("yyyy-MM")));
        // The window spans 371 days, a little more than a year, and so normally touches 13 months.
        // It reaches 14 when it starts in the last days of a month: from 2025-12-28 it ends on
        // 2027-01-02.
        EXPECT_TRUE(window.months.size() == 13 || window.months.size() == 14) << window.months.size();
    }
}

TEST_F(UsageHeatmapTest, CachedDaysFillTheGridTheTotalsAndTheLastFortnight)
{
    const QDate today(2026, 12, 16); // a Wednesday: index 367
    const auto window = UsageHeatmapViewModel::windowFor(QDateTime(today, QTime(10, 0)));
    // Two pairs of neighbouring days are active, indexes 353 and 354 and indexes 365 and 366,
    // which is why the record is 2. Today has no point, so the current streak is 0.
    UsageDailyPointCache(*m_store).upsertDailyPoints({
        point(window.firstDay, 3, 2),                     // top-left square
        point(today.addDays(-1), 1, 4),                   // yesterday active, nothing today
        point(today.addDays(-2), 9, 1),                   // above 4 goes in unchanged
        point(today.addDays(-13), 1, 7),                  // the oldest of the last 14 days
        point(today.addDays(-14), 1, 50),                 // one day before them
        point(window.firstDay.addDays(-1), 4, 100, 1000), // outside the window
    });

    auto model = heatmap(std::nullopt, QDateTime(today, QTime(10, 0)));
    QCoro::waitFor(model->load());

    ASSERT_EQ(model->cells().size(), 371);
    EXPECT_EQ(model->cells()[0], 3);
    EXPECT_EQ(model->cells()[366], 1);
    // The stored level stays 9 in the grid; bringing it down to 4 is left to UsageHeatmap::color.
    EXPECT_EQ(model->cells()[365], 9);
    EXPECT_EQ(model->cells()[367], 0);
    EXPECT_EQ(model->currentStreakDays(), 0);
    EXPECT_EQ(model->recordStreakDays(), 2);
    EXPECT_EQ(model->yearSessions(), 2 + 4 + 1 + 7 + 50);
    // Five points of 10 words lie in the window; the sixth would have added 1000.
    EXPECT_EQ(model->yearWords(), 50);
    const QList<qint64> recent = model->last14DaysSessions();
    ASSERT_EQ(recent.size(), 14);
    // Oldest day first: index 0 is 13 days ago, 12 is yesterday and 13 is today. The 50 sessions
    // of 14 days ago must not appear.
    EXPECT_EQ(recent.first(), 7);
    EXPECT_EQ(recent[11], 1);
    EXPECT_EQ(recent[12], 4);
    EXPECT_EQ(recent.last(), 0);
    EXPECT_TRUE(ApiTestServer::instance().requests().isEmpty()) << "no token, no request";
}

TEST_F(UsageHeatmapTest, PastMonthsAreAskedForUntilTheyWereFetchedAfterTheirEnd)
{
    const QDateTime now(QDate(2026, 12, 16), QTime(10, 0));
    const auto window = UsageHeatmapViewModel::windowFor(now);
    // November was cached while it was the current month: fetched once more.
    UsageDailyPointCache(*m_store).upsertDailyPoints({point(QDate(2026, 11, 20), 1)});

    auto first = heatmap(kToken, now);
    QCoro::waitFor(first->load());
    EXPECT_EQ(requestedMonths(), window.months) << "every month of the window, November included";
    EXPECT_FALSE(first->isLoading());
    // 2 December 2026 is index 353 of the window; its level 2 comes from the scripted reply.
    EXPECT_EQ(first->cells()[window.firstDay.daysTo(QDate(2026, 12, 2))], 2);
    // November 20 and the 2nd of the twelve months whose 2nd lies in the window (2025-12-14 on);
    // the stray day of 1999 is stored but not counted.
    EXPECT_EQ(first->yearWords(), 10 + 12 * 5);

    ApiTestServer::instance().clearRequests();
    QCoro::waitFor(first->load());
    EXPECT_TRUE(ApiTestServer::instance().requests().isEmpty()) << "within 120 s: the cache only";

    // A new model has no load time of its own, so the 120 s wait does not hold it back. What it
    // skips, it skips because of the shared store.
    auto second = heatmap(kToken, now);
    QCoro::waitFor(second->load());
    // December 2025 has days in the window (from the 14th on) but none cached: its 2nd is outside.
    EXPECT_EQ(requestedMonths(), (QStringList{QStringLiteral("2025-12"), QStringLiteral("2026-12")}))
        << "the other past months are complete now";
}

TEST_F(UsageHeatmapTest, AFailedMonthIsAskedForAgain)
{
    const QDateTime now(QDate(2026, 12, 16), QTime(10, 0));
    TestServer& server = ApiTestServer::instance();
    // Takes the place of the route from SetUp. The 15th lies in the window for all 13 months,
    // December 2025 included, so that month gets a cached day here and is not asked for a second
    // time.
    server.route("GET", kHeatmapDaily, [](const RecordedRequest& request) {
        const QString month = request.query.queryItemValue(QStringLiteral("month"));
        if (month == QLatin1String("2026-06")) {
            return ScriptedResponse::json(500, QJsonObject{});
        }
        const QJsonObject day{{"day", month + QStringLiteral("-15")},
                              {"words_used", 5},
                              {"sessions_count", 1},
                              {"duration_seconds", 30},
                              {"activity_level", 2}};
        return ScriptedResponse::json(200, QJsonObject{{"data", QJsonArray{day}}});
    });
    auto first = heatmap(kToken, now);
    QCoro::waitFor(first->load());
    // 13 months less June, 5 words each: 60.
    EXPECT_EQ(first->yearWords(), 12 * 5) << "the failed month adds nothing, the others are stored";
    server.clearRequests();
    auto second = heatmap(kToken, now);
    QCoro::waitFor(second->load());
    // June comes back because its request failed, December because it is the current month.
    EXPECT_EQ(requestedMonths(), (QStringList{QStringLiteral("2026-06"), QStringLiteral("2026-12")}));
}

TEST_F(UsageHeatmapTest, LastMonthIsFetchedOnceMoreAfterTheMonthTurns)
{
    QDateTime now(QDate(2026, 3, 31), QTime(23, 0));
    auto stats = monthly(&now);
    QCoro::waitFor(stats->load());
    EXPECT_EQ(requestedMonths(), (QStringList{QStringLiteral("2026-02"), QStringLiteral("2026-03")}));

    ApiTestServer::instance().clearRequests();
    // The same model 90 minutes later, in a new month, so its short reload wait is long over.
    // March turns from the current month into the previous one.
    now = QDateTime(QDate(2026, 4, 1), QTime(0, 30));
    QCoro::waitFor(stats->load());
    EXPECT_EQ(requestedMonths(), (QStringList{QStringLiteral("2026-03"), QStringLiteral("2026-04")}))
        << "March was last fetched before it ended";
    // An equal count gives 0, not an empty value, which is kept for a previous month without
    // words.
    EXPECT_EQ(stats->wordsChangePercent(), 0) << "5 words in March, 5 in April";

    ApiTestServer::instance().clearRequests();
    // March was fetched at 00:30, after its end, so from now on its cached days are enough and
    // just April is asked for.
    now = QDateTime(QDate(2026, 4, 1), QTime(1, 0));
    QCoro::waitFor(stats->load());
    EXPECT_EQ(requestedMonths(), QStringList{QStringLiteral("2026-04")});
}

TEST_F(UsageHeatmapTest, MonthsAndDaysFollowTheSystemTimeZone)
{
    // 20:00 UTC is 05:00 on 1 April in Tokyo, nine hours ahead, so one instant falls into two days
    // and two months. The instant is given in UTC on purpose: month keys and window must convert
    // it to the system zone and not read its own date.
    const QDateTime instant(QDate(2026, 3, 31), QTime(20, 0), utcZone());
    {
        // The block ends the scope, so the earlier zone is back before the next one is set.
        TimeZoneScope zone("UTC");
        EXPECT_EQ(MonthlyDictationStatsViewModel::monthKeys(instant).current, QStringLiteral("2026-03"));
        EXPECT_EQ(UsageHeatmapViewModel::windowFor(instant).today, QDate(2026, 3, 31));
    }
    {
        TimeZoneScope zone("Asia/Tokyo");
        const auto keys = MonthlyDictationStatsViewModel::monthKeys(instant);
        EXPECT_EQ(keys.current, QStringLiteral("2026-04"));
        EXPECT_EQ(keys.previous, QStringLiteral("2026-03"));
        const auto window = UsageHeatmapViewModel::windowFor(instant);
        EXPECT_EQ(window.today, QDate(2026, 4, 1));
        EXPECT_EQ(window.currentMonthKey, QStringLiteral("2026-04"));
    }
}
