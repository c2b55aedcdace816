/*
 * Tests the usage screen and its parts: plural forms, averages, grid geometry, bar heights, and
 * the meetings section. The fixture puts three active days into a temporary cache and builds three
 * view models, two of them without a token, so their figures come from the cache. Showing the
 * screen starts the loads and animations; tests therefore poll with waitUntil for a figure to
 * reach its value before reading the rest. No clock is injected here, so dates are taken relative
 * to the current day and expected texts are chosen to hold on any date.
 */
#include "Features/Usage/SecretaryUsageSection.h"
#include "Features/Usage/UsageBarChart.h"
#include "Features/Usage/UsageHeatmap.h"
#include "Features/Usage/UsageHeatmapCanvas.h"
#include "Features/Usage/UsageHeatmapView.h"
#include "Features/Usage/UsageHeatmapViewModel.h"
#include "Features/Usage/UsageScreenView.h"
#include "Features/Usage/UsageTimeBar.h"
#include "Services/Usage/MonthlyDictationStatsViewModel.h"
#include "Services/Usage/StatisticsViewModel.h"

#include "ApiTestServer.h"
#include "Core/Base/UtcZone.h"
#include "Core/Protocols/MeetingsListing.h"
#include "Platform/InstallLayout.h"
#include "PreviewSupport/Main/MainWindowPreviewAuthStub.h"
#include "PreviewSupport/Main/StatisticsPreviewUsageStub.h"
#include "Services/Storage/LocalStore.h"
#include "Services/Storage/UsageDailyPointCache.h"
#include "Shared/Styles/Controls/DSCountUp.h"
#include "Shared/Styles/Controls/DSLabel.h"
#include "Shared/Styles/DSEnter.h"

#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QTranslator>

#include <gtest/gtest.h>

#include <ctime>

namespace {

QCoro::Task<std::optional<QString>> noTokenTask()
{
    co_return std::nullopt;
}

// A hand-filled meetings list that counts its loads.
class ListedMeetings : public MeetingsListing
{
public:
    QList<Meeting> meetings() const override { return list; }
    bool isMock() const override { return false; }
    // Counts the calls and finishes at once, without filling the list or emitting a signal.
    // Meetings reach the section through set(), so a test decides when they arrive.
    QCoro::Task<> loadIfNeeded() override
    {
        ++loads;
        co_return;
    }
    void set(QList<Meeting> meetings)
    {
        // The list is replaced before the signal goes out, because a directly connected slot reads
        // meetings() while the signal is being emitted.
        list = std::move(meetings);
        Q_EMIT meetingsChanged();
    }

    QList<Meeting> list;
    int loads = 0;
};

Meeting meetingAt(const QDateTime& startedAt, qint64 seconds)
{
    Meeting meeting;
    meeting.startedAt = startedAt;
    meeting.durationSeconds = seconds;
    return meeting;
}

UsageDailyPoint day(const QDate& date, qint64 words, qint64 sessions, qint64 seconds, qint64 level)
{
    // Filled by position, so the argument order has to match the order of the fields in
    // UsageDailyPoint. Three neighbours are plain counts: swapping sessions and seconds would
    // still compile.
    return {date.toString(QStringLiteral("yyyy-MM-dd")), words, sessions, seconds, level};
}

// The view models are declared after the stubs, store and network manager they are built on, so
// they are destroyed before them. A screen is a local of its test and goes earlier still.
class UsageScreenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_store = std::make_unique<LocalStore>(m_dir.filePath(QStringLiteral("cache.sqlite")));
        // The models run on the real clock, so the points are placed relative to today; fixed
        // dates would drop out of the streak and later out of the window.
        const QDate today = QDate::currentDate();
        // Today and the two days before it active: 12 000 words, 5 h of dictation over 10 sessions.
        UsageDailyPointCache(*m_store).upsertDailyPoints({day(today, 6000, 5, 9000, 3),
                                                          day(today.addDays(-1), 3000, 3, 5400, 2),
                                                          day(today.addDays(-2), 3000, 2, 3600, 1)});
        AccessTokenProvider noToken = [] { return noTokenTask(); };
        m_statistics = std::make_unique<StatisticsViewModel>(m_usage, m_auth);
        m_heatmap = std::make_unique<UsageHeatmapViewModel>(noToken, *m_store,
                                                            RestClient(m_network, ApiTestServer::baseUrl()));
        m_monthly = std::make_unique<MonthlyDictationStatsViewModel>(
            noToken, *m_store, RestClient(m_network, ApiTestServer::baseUrl()));
    }

    std::unique_ptr<UsageScreenView> screen(MeetingsListing* meetings = nullptr)
    {
        // A null meetings pointer leaves the meetings section out of the screen.
        auto view = std::make_unique<UsageScreenView>(*m_statistics, *m_heatmap, *m_monthly, meetings);
        view->resize(950, 840);
        return view;
    }

    static void waitForEntrances(QWidget* view)
    {
        // The entrances are looked up again at each poll, so ones created meanwhile are waited for
        // too; a view without entrances passes at once. ASSERT_TRUE leaves just this helper on
        // failure, so the calling test goes on.
        ASSERT_TRUE(waitUntil([&] {
            const QList<DSEnter*> entrances = view->findChildren<DSEnter*>();
            return std::all_of(entrances.begin(), entrances.end(),
                               [](DSEnter* enter) { return enter->isFinished(); });
        }));
    }

    QTemporaryDir m_dir;
    std::unique_ptr<LocalStore> m_store;
    QNetworkAccessManager m_network;
    StatisticsPreviewUsageStub m_usage;
    MainWindowPreviewAuthStub m_auth;
    std::unique_ptr<StatisticsViewModel> m_statistics;
    std::unique_ptr<UsageHeatmapViewModel> m_heatmap;
    std::unique_ptr<MonthlyDictationStatsViewModel> m_monthly;
};

} // namespace

TEST(UsageScreenFiguresTest, DayWordsAndAverageSessions)
{
    // Russian picks the form by the last digit: 1 takes the first, 2 to 4 the second, the rest the
    // third. 11 to 14 are exceptions decided by the last two digits, which is why 111 and 112
    // differ from 101 and 122.
    const std::pair<qint64, const char*> words[] = {
        {0, "дней"},  {1, "день"},  {2, "дня"},  {4, "дня"},    {5, "дней"},   {11, "дней"},  {12, "дней"},
        {14, "дней"}, {21, "день"}, {22, "дня"}, {101, "день"}, {111, "дней"}, {112, "дней"}, {122, "дня"}};
    for (const auto& [n, word] : words) {
        EXPECT_EQ(UsageScreenView::daysWord(n), QString::fromUtf8(word)) << n;
    }
    // Halves go up: 5 / 2 is 2.5 and gives 3, where rounding to even would give 2. No sessions
    // give 0 instead of a division by zero.
    const std::tuple<qint64, qint64, qint64> averages[] = {
        {5, 2, 3}, {7, 2, 4}, {10, 3, 3}, {11, 3, 4}, {50, 0, 0}};
    for (const auto& [seconds, sessions, average] : averages) {
        EXPECT_EQ(UsageScreenView::averageSessionSeconds(seconds, sessions), average)
            << seconds << "/" << sessions;
    }
}

TEST(UsageHeatmapCanvasTest, CellSizeFollowsTheWidthAndNeverGoesNegative)
{
    EXPECT_DOUBLE_EQ(UsageHeatmapCanvas::cellSide(0, 20), 0);
    // With a label column of 20, the labels and gaps use up 184 of the width. Nothing is left for
    // cells here, and at width 0 the result would be negative without a lower bound.
    EXPECT_DOUBLE_EQ(UsageHeatmapCanvas::cellSide(184, 20), 0);
    // 772 − 184 leaves 588 for the 53 columns, about 11.09 each.
    EXPECT_NEAR(UsageHeatmapCanvas::cellSide(772, 20), 588.0 / 53, 1e-9);
    // Seven rows of 11.09 make 77.66, and the gaps between them add 18. Those gaps remain when the
    // cells shrink to nothing, as the next check shows.
    EXPECT_NEAR(UsageHeatmapCanvas::gridHeight(588.0 / 53), 95.66, 0.01);
    EXPECT_DOUBLE_EQ(UsageHeatmapCanvas::gridHeight(0), 18);
    EXPECT_NEAR(UsageHeatmapCanvas::waveDuration(), 1.308, 1e-9);
}

TEST(UsageHeatmapViewTest, TheLabelColumnHoldsTheWidestEnglishDayAndTheGridFollowsIt)
{
    QTranslator english;
    ASSERT_TRUE(english.load(InstallLayout::current().translationsDir() + QStringLiteral("/kestro_en.qm")));
    // Needed just while the view is built, since its labels get their text then. It is removed
    // straight after, so that later tests see the Russian texts they expect.
    QCoreApplication::installTranslator(&english);
    UsageHeatmapView view(UsageHeatmap::placeholderLevels());
    QCoreApplication::removeTranslator(&english);
    view.resize(772, 200);
    view.show();
    // The rows start with Sunday, so Monday is index 1. This also proves that the translation was
    // in use.
    ASSERT_EQ(view.dayLabels()[1]->text(), QStringLiteral("Mon"));
    int column = 0;
    for (const DSLabel* label : view.dayLabels()) {
        EXPECT_GE(label->geometry().left(), 0) << label->text().toStdString();
        EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
        // QRect::right() is the last pixel inside the rectangle, hence the + 1 for the edge. The
        // largest edge is the true width of the label column.
        column = std::max(column, label->geometry().right() + 1);
    }
    const QRect grid = view.canvas()->geometry();
    EXPECT_EQ(grid.left(), column + int(UsageHeatmapView::kLabelGap));
    EXPECT_EQ(grid.right() + 1, view.width());
    // The cell size worked out from the view's width has to agree with the canvas as laid out.
    // Widget geometry is in whole pixels, so up to one pixel of difference is allowed.
    EXPECT_NEAR(UsageHeatmapCanvas::cellSide(view.width(), view.labelWidth()),
                (grid.width() - 52 * UsageHeatmapCanvas::kSpacing) / 53, 1);
}

TEST(UsageBarChartTest, BarsKeepAStubAndShareTheLargestCount)
{
    // Heights are shares of the largest count, 4, which gets the full 30: 2 gives 15 and 1 gives
    // 7.5. A count of 0 still gets a bar of 2.
    UsageBarChart chart({0, 2, 4, 1}, UsageBarChart::Style{30, 6, 3, 0.08, 0.6, 0});
    const double rest[] = {2, 15, 30, 7.5};
    for (int i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(chart.barHeight(i, 1), rest[i]) << i;
    }
    EXPECT_DOUBLE_EQ(chart.barHeight(2, 0), 2) << "a bar that has not started keeps its stub";
    // With zeros alone the largest count is 0 too, so a plain division by it would not give a
    // usable height; the stub has to come out.
    UsageBarChart empty(QList<qint64>(14, 0), UsageBarChart::Style{});
    EXPECT_DOUBLE_EQ(empty.barHeight(13, 1), 2);
}

TEST_F(UsageScreenTest, ShowsTheStreaksTheYearsFiguresAndTheTimeBars)
{
    auto view = screen();
    view->show();
    // The figure gets its value after the load, not at construction, so the other labels are read
    // once it has arrived.
    ASSERT_TRUE(waitUntil([&] { return view->wordsFigure()->value() == 12000; }));
    EXPECT_EQ(view->currentStreakLabel()->text(), QStringLiteral("3 дня подряд"));
    EXPECT_EQ(view->recordLabel()->text(), QStringLiteral("Рекорд: 3 дня"));
    EXPECT_EQ(view->sessionsFigure()->value(), 10);
    // 18 000 s over 10 sessions is 1800 s, or 30 minutes.
    EXPECT_EQ(view->averageNote()->text(), QStringLiteral("≈ 30 мин 00 с средняя"));
    // 12 000 words take 5 h to type; 5 h of dictation save nothing, never a negative time.
    EXPECT_DOUBLE_EQ(view->savedFigure()->value(), 0);
    // Built from the model's own value, so this checks the wiring and the plural form, not a fixed
    // number of days.
    EXPECT_EQ(view->resetLine()->text(), QStringLiteral("%1 %2")
                                             .arg(m_statistics->daysLeft())
                                             .arg(UsageScreenView::daysWord(m_statistics->daysLeft())));
    EXPECT_EQ(view->heatmapView()->canvas()->cells(), m_heatmap->cells());
    EXPECT_EQ(view->meetingsSection(), nullptr) << "without a meetings store the strip ends the screen";

    waitForEntrances(view.get());
    // Geometry and colours below are those of the resting state, so each animation must have
    // reached exactly 1 first.
    ASSERT_TRUE(waitUntil([&] {
        return view->dictationBar()->fillFraction() == 1 && view->typingBar()->fillFraction() == 1 &&
               view->sparkline()->progress() == 1 && view->heatmapView()->canvas()->progress() == 1;
    }));
    EXPECT_DOUBLE_EQ(view->sparkline()->barHeight(13, 1), 34) << "today is the busiest day";
    // Yesterday has 3 sessions against today's 5, so its bar is 34 × 3 / 5 = 20.4.
    EXPECT_DOUBLE_EQ(view->sparkline()->barHeight(12, 1), 34.0 * 3 / 5);

    QImage image(view->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    view->render(&image);
    int coloured = 0;
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2) {
            // White and grey have no or little saturation on the scale of 0 to 255, so text and
            // background hardly count. Looking at each second pixel in both directions covers a
            // quarter of the image, enough for a rough check that something coloured was painted.
            coloured += image.pixelColor(x, y).saturation() > 60 ? 1 : 0;
        }
    }
    EXPECT_GT(coloured, 100) << "the grid's active days and the brand bars are drawn";
}

TEST_F(UsageScreenTest, ShowingTheScreenAgainLoadsAgainAndLaterFiguresShowAtOnce)
{
    auto view = screen();
    view->show();
    ASSERT_TRUE(waitUntil([&] { return view->wordsFigure()->value() == 12000; }));
    view->hide();
    // The same day is written again, so its words are replaced and not added: 7000 + 3000 + 3000 =
    // 13 000. The figure can change just if showing the screen reads the cache once more.
    UsageDailyPointCache(*m_store).upsertDailyPoints({day(QDate::currentDate(), 7000, 5, 9000, 3)});
    view->show();
    ASSERT_TRUE(waitUntil([&] { return view->wordsFigure()->value() == 13000; }));
}

TEST_F(UsageScreenTest, TheMeetingsSectionCountsThisMonthByRangesOfDays)
{
    ListedMeetings meetings;
    auto view = screen(&meetings);
    view->show();
    SecretaryUsageSection* section = view->meetingsSection();
    ASSERT_NE(section, nullptr);
    ASSERT_TRUE(waitUntil([&] { return meetings.loads == 1; }));

    const QDate today = QDate::currentDate();
    const QDate first(today.year(), today.month(), 1);
    // Days 1, 8 and 22 exist in every month, February included, and they count even when today is
    // earlier in the month. The last two meetings test the month's lower edge and the year; their
    // 99999 s would push the average far off.
    meetings.set({meetingAt(QDateTime(first, QTime(9, 0)), 3600),
                  meetingAt(QDateTime(first.addDays(7), QTime(9, 0)), 1800),
                  meetingAt(QDateTime(first.addDays(21), QTime(23, 30)), 1801),
                  meetingAt(QDateTime(first.addDays(-1), QTime(23, 30)), 99999),
                  meetingAt(QDateTime(first.addYears(-1), QTime(10, 0)), 99999)});
    EXPECT_EQ(section->countFigure()->value(), 3);
    // 3600 + 1800 + 1801 is 7201 s; divided by 3 that is 2400.3 s, or 40 minutes. The figures are
    // read without waiting, so they must be updated while set() emits its signal.
    EXPECT_EQ(section->averageLabel()->text(), QStringLiteral("≈ 40 мин в среднем"));
    const auto month = SecretaryUsageSection::monthMeetings(meetings.list, QDateTime::currentDateTime());
    const auto ranges = SecretaryUsageSection::ranges(month);
    ASSERT_EQ(ranges.size(), 4);
    EXPECT_EQ(ranges[0].label, QStringLiteral("1–7"));
    EXPECT_EQ(ranges[3].label, QStringLiteral("22–"));
    // The 8th opens the second range and the 22nd the last. The third range has no meetings but
    // stays in the list with a count of 0.
    EXPECT_EQ((QList<qint64>{ranges[0].count, ranges[1].count, ranges[2].count, ranges[3].count}),
              (QList<qint64>{1, 1, 0, 1}));
    // The mean is 3599.5 s, just under an hour, and part minutes are dropped: 59, not 60.
    EXPECT_EQ(SecretaryUsageSection::averageMinutes({meetingAt({}, 3599), meetingAt({}, 3600)}), 59);
    EXPECT_EQ(SecretaryUsageSection::averageMinutes({}), 0);
}

TEST(SecretaryUsageSectionTest, DaysOfTheMonthFollowTheSystemTimeZone)
{
    const QByteArray previous = qgetenv("TZ");
    // 23:30 UTC on 7 May is 02:30 on 8 May in Moscow, three hours ahead. The same meeting
    // therefore moves from the first range of days to the second when the zone changes.
    const QDateTime startedAt(QDate(2026, 5, 7), QTime(23, 30), utcZone());
    const QDateTime now(QDate(2026, 5, 20), QTime(12, 0), utcZone());
    const QList<Meeting> meetings{meetingAt(startedAt, 60)};
    qputenv("TZ", "UTC");
    // Local time conversions follow the new TZ once the C library has read it again, so this call
    // comes after each change and before the check.
    tzset();
    EXPECT_EQ(SecretaryUsageSection::ranges(SecretaryUsageSection::monthMeetings(meetings, now))[0].count, 1);
    qputenv("TZ", "Europe/Moscow");
    tzset();
    EXPECT_EQ(SecretaryUsageSection::ranges(SecretaryUsageSection::monthMeetings(meetings, now))[1].count, 1);
    qputenv("TZ", previous);
    tzset();
}
