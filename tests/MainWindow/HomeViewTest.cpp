/*
 * Checks the home screen from its parts up to the whole. The static helpers come first: they name
 * the push-to-talk key, pick the week's records, group them by day and time the entrances.
 * HomeScreenTest then builds the full view over stubs, a cache in a temporary directory and a fake
 * clipboard. Its tests change a stub, let delayed signals run where needed, and read labels, cards
 * and banners back through the view's accessors.
 */
#include "Features/Home/HomeView.h"
#include "Features/Home/HotkeyKeycap.h"
#include "Features/Home/RecentRecognitions.h"
#include "Features/Home/RecognitionCard.h"
#include "Features/Home/RecognitionDayHeader.h"
#include "Features/Home/RecognitionsList.h"
#include "Models/Meetings/MeetingCalendar.h"
#include "Models/Meetings/MeetingFormat.h"
#include "Services/Preferences/SettingsViewModel.h"
#include "Services/Usage/MonthlyDictationStatsViewModel.h"
#include "Services/Usage/StatisticsViewModel.h"

#include "ApiTestServer.h"
#include "Platform/Fake/FakeClipboard.h"
#include "Platform/Fake/FakeShortcutBinding.h"
#include "Platform/UserDefaults.h"
#include "PreviewSupport/Main/HomePreviewStoreStub.h"
#include "PreviewSupport/Main/MainWindowPreviewAuthStub.h"
#include "PreviewSupport/Main/PreviewLaunchAtLogin.h"
#include "PreviewSupport/Main/StatisticsPreviewUsageStub.h"
#include "Services/Storage/LocalStore.h"
#include "Services/Storage/UsageDailyPointCache.h"
#include "Shared/Styles/Controls/DSButton.h"
#include "Shared/Styles/Controls/DSCountUp.h"
#include "Shared/Styles/Controls/DSLabel.h"
#include "Shared/Styles/DSEnter.h"

#include <QAccessible>
#include <QImage>
#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TranscriptionRecord record(const QDateTime& date, const QString& text, qint64 seconds = 12)
{
    TranscriptionRecord made;
    made.date = date;
    made.text = text;
    made.durationSeconds = seconds;
    return made;
}

// Dates are built and grouped in this one zone, so a record close to midnight stays on the day the
// test gives it.
const QTimeZone kZone = QTimeZone::systemTimeZone();

} // namespace

TEST(HomeViewTest, ThePushToTalkKeyIsNamedAsTheKeyboardShowsIt)
{
    struct Case
    {
        quint16 code;
        const char* label;
    };
    // A code without a name of its own is shown by its number, as 240 is.
    const Case cases[] = {
        {0, "fn"},    {57, "Пробел"},      {28, "Return"}, {56, "Alt"}, {100, "AltGr"},       {42, "Shift"},
        {29, "Ctrl"}, {97, "Правый Ctrl"}, {125, "Super"}, {88, "F12"}, {240, "Клавиша 240"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HomeView::hotkeyLabel(c.code), QString::fromUtf8(c.label)) << c.code;
    }
}

TEST(RecentRecognitionsTest, TheWeekIsGroupedByDayLatestFirst)
{
    const QDateTime now(QDate(2026, 12, 17), QTime(15, 0), kZone);
    const QDate today = now.date();
    // The week starts at midnight six days before today, here 11 December 0:00, and that very
    // moment still counts. The record of 10 December 23:59 falls out, while the one dated tomorrow
    // stays, as the future is not cut off. Eight of the nine remain.
    const QList<TranscriptionRecord> records{
        record(QDateTime(today, QTime(9, 0), kZone), "today 9"),
        record(QDateTime(today, QTime(14, 0), kZone), "today 14"),
        record(QDateTime(today.addDays(-1), QTime(23, 59), kZone), "yesterday 23:59"),
        record(QDateTime(today, QTime(0, 1), kZone), "today 0:01"),
        record(QDateTime(today.addDays(-4), QTime(8, 0), kZone), "four days 8"),
        record(QDateTime(today.addDays(-4), QTime(18, 0), kZone), "four days 18"),
        record(QDateTime(today.addDays(-6), QTime(0, 0), kZone), "the cutoff itself"),
        record(QDateTime(today.addDays(-7), QTime(23, 59), kZone), "before the cutoff"),
        record(QDateTime(today.addDays(1), QTime(10, 0), kZone), "tomorrow"),
    };
    const auto week = RecentRecognitions::weekRecords(records, now, kZone);
    EXPECT_EQ(week.size(), 8);
    const auto groups = RecentRecognitions::dayGroups(week, kZone);
    QList<QDate> days;
    QList<qsizetype> counts;
    for (const auto& group : groups) {
        days.append(group.day);
        counts.append(group.records.size());
    }
    // The newest day leads, even one in the future, and days without records get no group.
    EXPECT_EQ(days, (QList<QDate>{today.addDays(1), today, today.addDays(-1), today.addDays(-4),
                                  today.addDays(-6)}));
    EXPECT_EQ(counts, (QList<qsizetype>{1, 3, 1, 2, 1}));
    // Within a day the newest record leads too, although the input has 9:00 ahead of 14:00.
    EXPECT_EQ(groups.at(1).records.first().text, QStringLiteral("today 14"));
    EXPECT_EQ(groups.at(3).records.first().text, QStringLiteral("four days 18"));

    const QLocale russian(QLocale::Russian, QLocale::Russia);
    // Compared just up to the day number, which leaves the spelling of the month to the locale.
    EXPECT_TRUE(
        RecentRecognitions::dayTitle(today, today, russian).startsWith(QStringLiteral("Сегодня, 17 ")));
    EXPECT_TRUE(RecentRecognitions::dayTitle(today.addDays(-1), today, russian)
                    .startsWith(QStringLiteral("Вчера, 16 ")));
    EXPECT_FALSE(RecentRecognitions::dayTitle(today.addDays(-4), today, russian).contains(QLatin1Char(',')) &&
                 RecentRecognitions::dayTitle(today.addDays(-4), today, russian)
                     .startsWith(QStringLiteral("Сегодня")));
}

// Home writes a day as the Secretary does, in each locale's own arrangement of day and month.
TEST(RecentRecognitionsTest, ADayIsWrittenAsTheMeetingsWriteIt)
{
    const QDate today(2026, 12, 28);
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    EXPECT_EQ(RecentRecognitions::dayTitle(today, today, english), QStringLiteral("Сегодня, Dec 28"));
    for (const QLocale& locale :
         {english, QLocale(QLocale::Russian, QLocale::Russia), QLocale(QLocale::German)}) {
        // UTC on both sides keeps the days fixed whatever zone the machine is in. The records are
        // at 18:00 and the calendar's present is 9:00, yet the day alone decides the label.
        const MeetingCalendar calendar{QDateTime(today, QTime(9, 0), QTimeZone::utc()), QTimeZone::utc(), locale};
        for (const QDate& day : {today, today.addDays(-1), today.addDays(-4)}) {
            SCOPED_TRACE((locale.name() + QLatin1Char(' ') + day.toString(Qt::ISODate)).toStdString());
            EXPECT_EQ(RecentRecognitions::dayTitle(day, today, locale),
                      MeetingFormat::dayLabel(QDateTime(day, QTime(18, 0), QTimeZone::utc()), calendar));
        }
    }
}

TEST(RecentRecognitionsTest, EntrancesAreStaggeredUpToTheSixthItem)
{
    // Three dictations today and one yesterday.
    EXPECT_DOUBLE_EQ(RecentRecognitions::headerDelay(0, 0), 0.52);
    // The figures fit a step of 0.09 for each earlier item, counted up to six. Headers start from
    // 0.52: three cards and one header before give 0.52 + 4 × 0.09 = 0.88. Cards start from 0.56:
    // three cards before give 0.56 + 3 × 0.09 = 0.83. With 40 cards before, both stop at six
    // steps, at 1.06 and 1.10.
    EXPECT_DOUBLE_EQ(RecentRecognitions::cardDelay(0, 2), 0.74);
    EXPECT_DOUBLE_EQ(RecentRecognitions::headerDelay(3, 1), 0.88);
    EXPECT_DOUBLE_EQ(RecentRecognitions::cardDelay(3, 0), 0.83);
    EXPECT_DOUBLE_EQ(RecentRecognitions::headerDelay(40, 3), 1.06);
    EXPECT_DOUBLE_EQ(RecentRecognitions::cardDelay(40, 3), 1.10);
}

// The home screen over usage figures from the stub and this month's days from the local test
// server, rendered offscreen.
class HomeScreenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp() keeps the test body from running, where it would meet view
        // models that were not made.
        ASSERT_TRUE(m_dir.isValid());
        m_store = std::make_unique<LocalStore>(m_dir.filePath(QStringLiteral("cache.sqlite")));
        // The 01 in the format is literal text, so the row falls on the first of the current month
        // whatever the date of the run. It holds the 1200 words that the screen is expected to
        // show.
        UsageDailyPointCache(*m_store).upsertDailyPoints(
            {{QDate::currentDate().toString(QStringLiteral("yyyy-MM-01")), 1200, 4, 300, 2}});
        m_statistics = std::make_unique<StatisticsViewModel>(m_usage, m_auth);
        AccessTokenProvider noToken = [] { return noTokenTask(); };
        m_monthly = std::make_unique<MonthlyDictationStatsViewModel>(
            noToken, *m_store, RestClient(m_network, ApiTestServer::baseUrl()));
        m_settings = std::make_unique<SettingsViewModel>(m_defaults, m_launchAtLogin);
        m_view = std::make_unique<HomeView>(m_history, *m_statistics, *m_monthly, *m_settings, m_clipboard);
        m_view->resize(950, 840);
    }

    // A static function without captures, so the coroutine depends on no lambda object that might
    // be gone before it finishes.
    static QCoro::Task<std::optional<QString>> noTokenTask() { co_return std::nullopt; }

    QImage render()
    {
        QImage image(m_view->size(), QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels, and any left over could be counted as ink.
        image.fill(Qt::white);
        m_view->render(&image);
        return image;
    }

    // Declared first because the path of the settings file is taken from it while the members are
    // initialized, before SetUp() runs. It is also destroyed last, after the members that use
    // files in it.
    QTemporaryDir m_dir;
    std::unique_ptr<LocalStore> m_store;
    QNetworkAccessManager m_network;
    HomePreviewStoreStub m_history;
    StatisticsPreviewUsageStub m_usage;
    MainWindowPreviewAuthStub m_auth;
    UserDefaults m_defaults{m_dir.filePath(QStringLiteral("Kestro.conf"))};
    PreviewLaunchAtLogin m_launchAtLogin;
    FakeClipboard m_clipboard;
    std::unique_ptr<StatisticsViewModel> m_statistics;
    std::unique_ptr<MonthlyDictationStatsViewModel> m_monthly;
    std::unique_ptr<SettingsViewModel> m_settings;
    // The last member, so the view is destroyed before the models and stubs it was given.
    std::unique_ptr<HomeView> m_view;
};

TEST_F(HomeScreenTest, ShowsThisMonthsWordsTheResetAndTheWeeksDictations)
{
    m_view->show();
    ASSERT_TRUE(waitUntil([&] { return m_view->wordsFigure()->value() == 1200; }));
    EXPECT_EQ(m_view->daysFigure()->value(), 7);
    EXPECT_TRUE(m_view->resetLabel()->text().startsWith(QStringLiteral("Сброс 1 ")));
    EXPECT_TRUE(m_view->errorBanner()->isHidden());
    EXPECT_EQ(m_view->keycap()->label(), QStringLiteral("Пробел"));

    RecognitionsList* list = m_view->recognitions();
    EXPECT_FALSE(list->isEmptyStateShown());
    ASSERT_EQ(list->headers().size(), 1);
    EXPECT_TRUE(list->headers().first()->isToday());
    EXPECT_EQ(list->cards().size(), 3);
    EXPECT_EQ(m_view->weekCountLabel()->text(), QStringLiteral("3 за неделю"));
    // A screen reader hears each row: when, how long, and what was said.
    for (RecognitionCard* card : list->cards()) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(card);
        ASSERT_NE(accessible, nullptr);
        EXPECT_TRUE(accessible->text(QAccessible::Name).startsWith(QStringLiteral("Диктовка в ")))
            << accessible->text(QAccessible::Name).toStdString();
        EXPECT_TRUE(accessible->text(QAccessible::Name).endsWith(QStringLiteral(" с")));
        EXPECT_EQ(accessible->text(QAccessible::Description), card->record().text);
    }

    // Once every part has entered, the greeting, the figures and the cards' texts are drawn.
    ASSERT_TRUE(waitUntil([&] {
        // The entrances are collected afresh on each poll, so one added in the meantime is waited
        // for as well.
        const QList<DSEnter*> entrances = m_view->findChildren<DSEnter*>();
        return std::all_of(entrances.begin(), entrances.end(),
                           [](DSEnter* enter) { return enter->isFinished(); });
    }));
    const QImage image = render();
    // Every second pixel is sampled in both directions, 475 × 420 = 199500 points of the 950 × 840
    // view. The white fill lies far above the lightness limit of 90, so dark points come from what
    // the view draws. The 500 asked for are about a quarter of one percent.
    int ink = 0;
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2) {
            ink += image.pixelColor(x, y).lightness() < 90 ? 1 : 0;
        }
    }
    EXPECT_GT(ink, 500);
}

TEST_F(HomeScreenTest, AFailedLoadShowsTheWarningAndAnEmptyWeekTheHint)
{
    m_usage.setLoadError(QStringLiteral("Не удалось загрузить данные"));
    m_history.setRecords({});
    // Lets delayed change signals reach the view before it is checked.
    QCoreApplication::processEvents();

    // isHidden() and not isVisible(): the view is not shown in this test, and a child of an
    // unshown window does not count as visible even when nothing has hidden it.
    EXPECT_FALSE(m_view->errorBanner()->isHidden());
    EXPECT_TRUE(m_view->recognitions()->isEmptyStateShown());
    EXPECT_EQ(m_view->recognitions()->emptyHint(),
              QStringLiteral("Удерживайте Пробел и говорите — текст появится здесь"));
    EXPECT_EQ(m_view->weekCountLabel()->text(), QStringLiteral("0 за неделю"));

    m_usage.setLoadError(std::nullopt);
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_view->errorBanner()->isHidden());
}

// Where the desktop binds the key itself (a Wayland desktop's global shortcuts): while it holds no
// binding of it, not asked yet or refused, the greeting and the empty week say the key is not bound
// and the greeting's button asks the desktop to bind it.
TEST_F(HomeScreenTest, AKeyTheDesktopHoldsNoBindingOfIsSaidToBeUnboundWithTheButtonThatBindsIt)
{
    // Declared before the view, so that it outlives it. The fixture's own view is built without a
    // binding, hence the second view here.
    FakeShortcutBinding binding;
    HomeView view(m_history, *m_statistics, *m_monthly, *m_settings, m_clipboard, &binding);
    m_history.setRecords({});
    view.resize(950, 840);
    // The isVisible() checks in the loop would be false for any part of an unshown window.
    view.show();
    QCoreApplication::processEvents();
    struct Case
    {
        ShortcutBinding::State state;
        bool bound;
    };
    // Only Unbound and Refused count as not bound. Binding and Unavailable keep the usual hint,
    // just as Bound does.
    const Case cases[] = {
        {ShortcutBinding::State::Unbound, false},    {ShortcutBinding::State::Bound, true},
        {ShortcutBinding::State::Refused, false},    {ShortcutBinding::State::Binding, true},
        {ShortcutBinding::State::Unavailable, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.state));
        // One view goes through the states in turn, so each case also checks that the texts of the
        // one before are undone.
        binding.setState(c.state);
        QCoreApplication::processEvents();
        for (DSLabel* part : view.keyHint()) {
            EXPECT_EQ(part->isVisible(), c.bound) << part->text().toStdString();
        }
        EXPECT_TRUE(view.keycap()->isVisible()) << "the key is named either way";
        EXPECT_EQ(view.unboundLabel()->isVisible(), !c.bound);
        EXPECT_EQ(view.unboundLabel()->text(), QStringLiteral("Не назначена"));
        EXPECT_EQ(view.bindButton()->isVisible(), !c.bound);
        EXPECT_EQ(view.recognitions()->emptyHint(),
                  c.bound ? QStringLiteral("Удерживайте Пробел и говорите — текст появится здесь")
                          : QStringLiteral("Клавиша ещё не назначена в рабочем столе"));
    }

    // The loop ends on Unavailable, which hides the button; Refused brings it back so that it can
    // be clicked.
    binding.setState(ShortcutBinding::State::Refused);
    QCoreApplication::processEvents();
    EXPECT_EQ(view.bindButton()->text(), QStringLiteral("Назначить"));
    QTest::mouseClick(view.bindButton(), Qt::LeftButton);
    EXPECT_EQ(binding.bindCalls(), 1);
}

TEST_F(HomeScreenTest, ANewDictationKeepsTheCardsAlreadyShown)
{
    RecognitionsList* list = m_view->recognitions();
    // The pointers are kept to compare widgets by identity, as newly built cards with the same
    // texts would not do.
    const QList<RecognitionCard*> before = list->cards();
    QList<TranscriptionRecord> records = m_history.records();
    // The date lies five seconds ahead, so that the record sorts to the front.
    records.prepend(record(QDateTime::currentDateTimeUtc().addSecs(5), QStringLiteral("Новая")));
    m_history.setRecords(records);

    // No events are run before this check: the list must be up to date when setRecords() returns.
    ASSERT_EQ(list->cards().size(), 4);
    EXPECT_EQ(list->cards().first()->record().text, QStringLiteral("Новая"));
    for (RecognitionCard* card : before) {
        EXPECT_TRUE(list->cards().contains(card));
    }
}

TEST_F(HomeScreenTest, CopyingPutsTheWholeTextOnTheClipboardForAWhile)
{
    RecognitionCard* card = m_view->recognitions()->cards().first();
    EXPECT_FALSE(card->isCopyShown()) << "hidden until the pointer comes";

    card->copy();
    EXPECT_EQ(m_clipboard.text(), card->record().text);
    EXPECT_TRUE(card->isCopied());
    EXPECT_TRUE(card->isCopyShown());
    EXPECT_EQ(card->toolTip(), card->record().text);
    // The copied mark goes away by itself, so the test polls for that rather than sleeping a fixed
    // time. With no pointer over the card, the copy button is then hidden again too.
    ASSERT_TRUE(waitUntil([&] { return !card->isCopied(); }));
    EXPECT_FALSE(card->isCopyShown());
}
