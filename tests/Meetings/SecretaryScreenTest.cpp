/*
 * Drives the meetings list, the meeting page, the record button and the pending-uploads banner as
 * real widgets over a SecretaryStore whose requests the peer answers. Each test makes its own
 * store, builds the widgets on a reference to it, then acts through clicks, menu actions or direct
 * calls. Answers arrive through the event loop, so the tests poll with `waitFor` before they read
 * loaded rows or pages. Saved notes and deletions are checked on the peer as well as on this side.
 * The store is declared before the widgets, so they are destroyed first and their reference stays
 * valid.
 */
#include "ApiTestServer.h"
#include "Core/NotificationCenter.h"
#include "Features/Main/MainWindowContentCard.h"
#include "Features/Meetings/LineClampLabel.h"
#include "Features/Meetings/MeetingDetailView.h"
#include "Features/Meetings/MeetingReportTab.h"
#include "Features/Meetings/MeetingRow.h"
#include "Features/Meetings/MeetingTranscriptTab.h"
#include "Features/Meetings/PendingUploadsBanner.h"
#include "Features/Meetings/RecordButton.h"
#include "Features/Meetings/ReportPreviewCard.h"
#include "Features/Meetings/SecretaryListView.h"
#include "Features/Meetings/SecretaryScreenView.h"
#include "MeetingStoreFixture.h"
#include "Platform/Fake/FakeClipboard.h"
#include "Platform/Fake/FakeDesktopNotifier.h"
#include "Platform/Fake/FakeSleepMonitor.h"
#include "SecretaryPeer.h"
#include "Services/MeetingStore/SecretaryStore.h"
#include "Services/Secretary/SecretaryAPIClient.h"
#include "Shared/Styles/Controls/DSAccessibility.h"
#include "Shared/Styles/Controls/DSDot.h"
#include "Shared/Styles/Controls/DSLabel.h"
#include "Shared/Styles/DSColors.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QImage>
#include <QJsonArray>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Runs the event loop until the condition holds or `ms` milliseconds pass; false means the time
// ran out. Callers wrap it in ASSERT_TRUE, so a test stops there instead of going on to
// dereference a page or row that never came. The condition is evaluated repeatedly and should have
// no side effects.
bool waitFor(const std::function<bool()>& condition, int ms = 10000)
{
    return QTest::qWaitFor(condition, ms);
}

// Builds a completed meeting in the server's JSON form. Without `withReport` the record has no
// "summary" key at all, though its task, speaker and segments are still there: a meeting with a
// task but no summary has to count as one without a report.
QJsonObject meetingRecord(const QString& ref, const QString& createdAt, bool withReport)
{
    QJsonObject record{
        {"public_ref", ref},
        {"title", "Встреча " + ref},
        {"status", "completed"},
        {"created_at", createdAt},
        {"duration_seconds", 1800},
        {"action_items",
         QJsonArray{QJsonObject{
             {"id", "t1"}, {"title", "Собрать сборку"}, {"is_done", false}, {"due_hint", "пятница"}}}},
        {"speakers", QJsonArray{QJsonObject{
                         {"id", "s1"}, {"label", "АК"}, {"display_name", "Анна Ким"}, {"sort_order", 0}}}},
        {"segments",
         QJsonArray{
             QJsonObject{{"speaker_id", "s1"}, {"start_ms", 0}, {"end_ms", 4000}, {"text", "Начинаем."}},
             QJsonObject{
                 {"speaker_id", "s1"}, {"start_ms", 65000}, {"end_ms", 70000}, {"text", "Про релиз."}}}}};
    // Chapters start in seconds, segments in milliseconds. By time, the segment at 0 ms belongs to
    // the chapter at 0 s, and the one at 65000 ms (65 s) to the chapter at 60 s.
    if (withReport) {
        record.insert("summary", QJsonObject{{"summary_text", "Обсудили релиз."},
                                             {"decisions", QJsonArray{"Выпускаем в пятницу"}},
                                             {"open_questions", QJsonArray{"Кто дежурит?"}},
                                             {"chapters",
                                              QJsonArray{QJsonObject{{"start_s", 0}, {"title", "Начало"}},
                                                         QJsonObject{{"start_s", 60}, {"title", "Релиз"}}}}});
    }
    return record;
}

// Gives every test the same three meetings: the user's own "today" with a report, the user's own
// "older" from three days ago without one, and "theirs", shared by somebody else. The row counts
// in the tests follow from this: two under the user's own tab, one under the shared tab.
class SecretaryScreenTest : public MeetingStoreFixture
{
protected:
    // GoogleTest runs this before the test body, and the bodies make the store, so the records are
    // on the peer before any load can start.
    void SetUp() override
    {
        m_peer->addMeeting(
            meetingRecord("today", QDateTime::currentDateTimeUtc().toString(Qt::ISODate), true));
        m_peer->addMeeting(
            meetingRecord("older", QDateTime::currentDateTimeUtc().addDays(-3).toString(Qt::ISODate), false));
        // It has the same age as "today" and a report too, so only the sharing marks keep it out
        // of the user's own list.
        QJsonObject theirs =
            meetingRecord("theirs", QDateTime::currentDateTimeUtc().toString(Qt::ISODate), true);
        theirs.insert("read_only", true);
        theirs.insert("shared_by", "Анна");
        m_peer->addMeeting(theirs, true);
    }

    // Only the clipboard is supplied, for the copy test to read back; the other seven members are
    // value-initialised. The pointer stays valid because the fixture outlives the screens, which
    // are locals of the test bodies.
    MeetingPageContext context() { return MeetingPageContext{&m_clipboard, {}, {}, {}, {}, {}, {}, {}}; }
};

} // namespace

TEST_F(SecretaryScreenTest, TheListLoadsGroupsByDayAndSeparatesSharedMeetings)
{
    // The test never asks the store to load. The screen does that by itself, which is why the rows
    // are read only after `isLoaded`.
    auto store = makeStore();
    SecretaryScreenView screen(*store, context());
    screen.resize(1200, 800);
    screen.show();
    SecretaryListView* list = screen.list();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(waitFor([&] { return store->isLoaded(); }));
    // The peer holds three meetings, but the shared one is not counted under this tab. ASSERT is
    // used because the next lines index the rows.
    ASSERT_EQ(list->rows().size(), 2);
    EXPECT_EQ(list->rows()[0]->meeting().id, QStringLiteral("today"));
    EXPECT_EQ(list->sectionLabels().size(), 2);
    // Only the beginning is compared, since what follows the comma is not the same on every day
    // the test runs.
    EXPECT_TRUE(list->sectionLabels()[0].startsWith(QStringLiteral("Сегодня, ")));
    // The older meeting has no report: its row offers to create one.
    const QStringList older = list->rows()[1]->secondLineTexts();
    EXPECT_TRUE(older.contains(QStringLiteral("протокол не создан"))) << older.join('|').toStdString();
    EXPECT_TRUE(list->rows()[1]->createButton()->isEnabled());
    // The newest meeting with a report over both tabs is previewed.
    ASSERT_NE(list->previewCard(), nullptr);
    EXPECT_EQ(list->previewCard()->heading(), QStringLiteral("Последний протокол"));
    // Hovering a row puts its meeting into the preview card, and the heading no longer says that
    // it is the latest report. "older" has no report, and its overview text takes the secondary
    // colour.
    list->rowHovered(QStringLiteral("older"), true);
    EXPECT_EQ(list->previewCard()->heading(), QStringLiteral("Протокол"));
    EXPECT_EQ(list->previewCard()->overviewColor(), DSColors::dsSecondary());
    // The new row is entered before the old one reports that it was left. That late leave must not
    // clear a hover which by now belongs to another row.
    list->rowHovered(QStringLiteral("today"), true);
    list->rowHovered(QStringLiteral("older"), false);
    EXPECT_EQ(list->hoveredID(), QStringLiteral("today"));
    EXPECT_EQ(list->recordButton()->label(), QStringLiteral("Начать запись"));
    // `isVisibleTo` tells whether the banner would show if the list did, so the answer does not
    // depend on the state of the window around it.
    EXPECT_FALSE(list->banner()->isVisibleTo(list));

    list->setTab(SecretaryListView::Tab::shared);
    ASSERT_EQ(list->rows().size(), 1);
    EXPECT_TRUE(list->rows()[0]->secondLineTexts().first().contains(QStringLiteral("поделилась")));
    EXPECT_FALSE(list->rows()[0]->menu()->actions().first()->isEnabled());

    // Grabbing the screen runs the painting code of its visible parts. The picture is measured in
    // device pixels: at a ratio of 2, a screen 1200 wide gives an image 2400 wide.
    const QImage shot = screen.grab().toImage();
    EXPECT_FALSE(shot.isNull());
    EXPECT_EQ(shot.width(), screen.width() * int(screen.devicePixelRatioF()));
}

TEST_F(SecretaryScreenTest, AFailedFirstLoadShowsTheErrorNotAnEmptyListAndRetries)
{
    // The pattern matches any GET, and the failure is queued before the store exists, so the first
    // load is sure to meet it. The second load succeeds without `clearFailures`, so the failure
    // has been used up by then.
    m_peer->failNext("GET", ".*", ScriptedResponse::json(500, QJsonObject{{"detail", "сбой"}}));
    auto store = makeStore();
    SecretaryScreenView screen(*store, context());
    screen.show();
    // Waiting for the end of loading as well as for the error ensures that the retry below does
    // not fall into a load that is still running.
    ASSERT_TRUE(waitFor([&] { return store->errorMessage().has_value() && !store->isLoading(); }));
    SecretaryListView* list = screen.list();
    EXPECT_EQ(list->statusText(), QStringLiteral("Не удалось загрузить встречи"));
    EXPECT_TRUE(list->rows().isEmpty());
    // A failed load does not count as loaded, so the same call that would do nothing after a
    // success starts a new attempt here.
    store->loadIfNeeded();
    ASSERT_TRUE(waitFor([&] { return store->isLoaded(); }));
    EXPECT_EQ(list->rows().size(), 2);
    // The error has to go once the load succeeds. In Qt a null QString equals an empty one, so
    // either passes.
    EXPECT_EQ(list->statusText(), QString());
}

TEST_F(SecretaryScreenTest, TheRecordButtonMirrorsTheStore)
{
    auto store = makeStore();
    RecordButton button(*store);
    // No elapsed time means no recording. 65 s is 1 min 5 s, shown as 01:05; 3725 s is 3600 + 120
    // + 5, shown as 1:02:05, so the hours appear only when there are some. The flag chooses
    // between stopping the recording and opening it.
    EXPECT_EQ(RecordButton::labelFor(std::nullopt, false), QStringLiteral("Начать запись"));
    EXPECT_EQ(RecordButton::labelFor(65, true), QStringLiteral("Остановить · 01:05"));
    EXPECT_EQ(RecordButton::labelFor(3725, false), QStringLiteral("Открыть запись · 1:02:05"));
    EXPECT_EQ(button.fill(), DSColors::dsPrimary());
    EXPECT_FALSE(button.isPulsing());
    EXPECT_TRUE(button.toolTip().isEmpty());
}

// While it records, the button's dot pulses by drawing itself at each step: no part of the button
// is drawn off screen for it (no graphics effect).
TEST_F(SecretaryScreenTest, TheRecordButtonsDotPulsesWithoutAnOffScreenPicture)
{
    auto store = makeStore(true);
    RecordButton button(*store);
    button.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
    store->startRecording();
    // There is no wait here: the button has to follow the store within the `startRecording` call
    // itself, before the event loop runs again.
    ASSERT_TRUE(button.isPulsing());
    auto* dot = button.findChild<DSDot*>();
    ASSERT_NE(dot, nullptr);
    int dotPaints = 0;
    // Counts the paint events that reach the watched widget and returns false, so the widget still
    // paints itself. It keeps a reference to the counter, which therefore has to be declared
    // before it.
    struct Count : QObject
    {
        int& paints;
        explicit Count(int& counter) : paints(counter) {}
        bool eventFilter(QObject*, QEvent* event) override
        {
            paints += event->type() == QEvent::Paint ? 1 : 0;
            return false;
        }
    } countDot(dotPaints);
    dot->installEventFilter(&countDot);
    // A dot that stood still would be painted when the window is exposed and then rest. Five
    // paints with no input in between show that the animation is running.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dotPaints >= 5; }, 10000));
    // With a graphics effect Qt first renders the widget into a pixmap. `findChildren` goes down
    // through all levels, so an effect on a nested part would be found too.
    for (const QWidget* part : button.findChildren<QWidget*>()) {
        EXPECT_EQ(part->graphicsEffect(), nullptr) << part->metaObject()->className();
    }
    store->stopRecording();
}

// The pulse's frames redraw the dot alone: the main window's content card behind the button and
// the button's capsule are not painted again under the dot while it pulses (the clock's label may
// redraw its own place once a second).
TEST_F(SecretaryScreenTest, TheRecordButtonsPulseRedrawsNothingBehindTheDot)
{
    auto store = makeStore(true);
    MainWindowContentCard card;
    // The card owns the button and deletes it. The card is declared after the store, so the button
    // is gone before the store is.
    auto* button = new RecordButton(*store, &card);
    store->startRecording();
    ASSERT_TRUE(button->isPulsing());
    // No layout places the button here. The recording starts first, so the size hint is already
    // that of the longer recording label, and 60 more pixels leave it room.
    button->setGeometry(QRect(QPoint(24, 24), button->sizeHint() + QSize(60, 0)));
    card.resize(400, 120);
    card.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&card));
    auto* dot = button->findChild<DSDot*>();
    ASSERT_NE(dot, nullptr);
    // The start eases the capsule's fill over the whole button; that ends first.
    ASSERT_TRUE(QTest::qWaitFor([&] { return button->fill() == DSColors::dsPrimaryHover(); }, 10000));
    // Gets the paints that are still due out of the way before the filters are installed.
    // Otherwise a leftover repaint of the card would be taken for one caused by the pulse.
    card.repaint();
    QCoreApplication::sendPostedEvents();

    // Counts the dot's own paints and notes the class name of any other watched widget that is
    // painted under the dot. A paint elsewhere in that widget is ignored, which leaves the clock's
    // label free to redraw its own place. Every path returns false, so painting goes on as usual.
    struct Paints : QObject
    {
        QWidget* dot;
        int dotFrames = 0;
        QStringList behind;
        explicit Paints(QWidget* watchedDot) : dot(watchedDot) {}
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() != QEvent::Paint) {
                return false;
            }
            auto* widget = static_cast<QWidget*>(watched);
            if (widget == dot) {
                ++dotFrames;
                return false;
            }
            // `mapTo` requires the watched widget to be an ancestor of the dot, which is true of
            // the button and the card. The area is worked out anew for each event, so it stays
            // right if the layout moves the dot.
            const QRect dotArea(dot->mapTo(widget, QPoint()), dot->size());
            // The cast relies on the type check at the top of the filter. The exact region is
            // tested, not its bounding rectangle, so two separate areas on either side of the dot
            // do not count as a hit.
            if (static_cast<QPaintEvent*>(event)->region().intersects(dotArea)) {
                behind.append(QString::fromLatin1(widget->metaObject()->className()));
            }
            return false;
        }
    } paints(dot);
    dot->installEventFilter(&paints);
    button->installEventFilter(&paints);
    card.installEventFilter(&paints);
    // Eight frames give a stray repaint behind the dot several chances to appear; if one does, the
    // message names the widgets concerned.
    ASSERT_TRUE(QTest::qWaitFor([&] { return paints.dotFrames >= 8; }, 10000));
    EXPECT_TRUE(paints.behind.isEmpty()) << paints.behind.join(u',').toStdString();
    store->stopRecording();
}

// A screen reader hears what the record button and the pending-uploads banner show now, not what
// they showed when it first asked.
TEST_F(SecretaryScreenTest, AScreenReaderHearsWhatTheRecordButtonAndTheBannerShow)
{
    // Must come before the first query: Qt creates a widget's accessible interface when it is
    // first asked for and then keeps it.
    DSAccessibility::install();
    // Asks Qt for the name as a screen reader would. A widget without an interface yields an empty
    // string, so the comparison fails instead of the test crashing.
    const auto heard = [](QWidget* widget) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
        return accessible ? accessible->text(QAccessible::Name) : QString();
    };
    auto store = makeStore(true);
    RecordButton button(*store);
    auto* label = button.findChild<DSLabel*>();
    ASSERT_NE(label, nullptr);
    // These first questions matter for the later ones: they are put while the button is idle, so a
    // name remembered from now would be wrong as soon as the recording starts.
    EXPECT_EQ(heard(&button), QStringLiteral("Начать запись"));
    EXPECT_EQ(heard(label), QStringLiteral("Начать запись"));
    store->startRecording();
    EXPECT_EQ(button.label(), QStringLiteral("Остановить · 00:00"));
    EXPECT_EQ(heard(&button), button.label());
    EXPECT_EQ(heard(label), button.label());
    store->stopRecording();
    EXPECT_EQ(heard(&button), QStringLiteral("Начать запись"));

    PendingUploadsBanner banner(*store);
    const QList<DSLabel*> titles = banner.findChildren<DSLabel*>();
    ASSERT_FALSE(titles.isEmpty());
    // Asked before any recording is waiting, for the same reason: the title changes below, and the
    // spoken name has to change with it.
    EXPECT_EQ(heard(titles.first()), titles.first()->text());
    leaveRecording(QStringLiteral("A1"), QStringLiteral("Планёрка"));
    // The recording was put into its folder without the store's knowledge, so the store has to be
    // told to look again. The banner's text is then read without waiting.
    store->refreshPendingUploads();
    EXPECT_EQ(titles.first()->text(), QStringLiteral("Не загружено: «Планёрка»"));
    EXPECT_EQ(heard(titles.first()), QStringLiteral("Не загружено: «Планёрка»"));
    auto* detail = banner.findChild<LineClampLabel*>();
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(heard(detail), QStringLiteral("Запись сохранена на этом компьютере"));
}

// What the banner says about a failed upload is a sentence of the interface, whatever the transport
// reported; the technical detail goes to the log only.
TEST_F(SecretaryScreenTest, TheBannerSaysWhyAnUploadFailedInTheInterfaceLanguage)
{
    auto store = makeStore(true);
    PendingUploadsBanner banner(*store);
    leaveRecording(QStringLiteral("B2"), QStringLiteral("Созвон"));
    // `what` names the case in a failure message; `detail` is the whole sentence expected from the
    // banner.
    struct Case
    {
        const char* what;
        ScriptedResponse response;
        QString detail;
    };
    // Three kinds of failure: no answer at all, a 5xx status and a 4xx status. The status number
    // appears in the sentence, but the server's own English text does not.
    const Case cases[] = {
        {"cut connection", ScriptedResponse::dropped(),
         QStringLiteral("Не удалось загрузить: нет связи с сервером")},
        {"server error", ScriptedResponse::json(503, QJsonObject{{"detail", "Service Unavailable"}}),
         QStringLiteral("Не удалось загрузить: сервер временно недоступен (ошибка 503)")},
        {"refusal", ScriptedResponse::json(422, QJsonObject{{"detail", "bad title"}}),
         QStringLiteral("Не удалось загрузить: сервер не принял запись (ошибка 422)")},
    };
    for (const Case& c : cases) {
        // Removes what is left of the previous case's failures; otherwise the 503 case could still
        // meet a cut connection.
        m_peer->clearFailures();
        // The failure is queued 50 times, so repeated POST requests within one retry meet the same
        // answer and cannot slip through to a success.
        m_peer->failNext("POST", ".*", c.response, 50);
        // Runs the event loop until the upload attempt has ended, so the error can be read at
        // once. The failed recording stays pending under its id, which lets the next case try it
        // again.
        QCoro::waitFor(store->retryUploads());
        ASSERT_TRUE(store->uploadErrors().contains(QStringLiteral("B2"))) << c.what;
        auto* detail = banner.findChild<LineClampLabel*>();
        ASSERT_NE(detail, nullptr);
        EXPECT_EQ(detail->text(), c.detail) << c.what;
    }
}

TEST_F(SecretaryScreenTest, ARowOpensItsPageWhichStepsClosesAndCopies)
{
    auto store = makeStore();
    SecretaryScreenView screen(*store, context());
    screen.resize(1200, 900);
    screen.show();
    // `list()` is tested before `rows()` because it can be null, as it is while a page is open.
    ASSERT_TRUE(
        waitFor([&] { return store->isLoaded() && screen.list() && screen.list()->rows().size() == 2; }));
    // The point is in the row's own coordinates; without one, QTest would click the centre of the
    // row.
    QTest::mouseClick(screen.list()->rows()[0], Qt::LeftButton, {}, QPoint(200, 20));
    ASSERT_TRUE(waitFor([&] { return screen.page() != nullptr; }));
    MeetingDetailView* page = screen.page();
    EXPECT_EQ(page->meetingID(), QStringLiteral("today"));
    EXPECT_EQ(page->tab(), MeetingDetailView::Tab::report);
    auto* report = qobject_cast<MeetingReportTab*>(page->tabContent());
    ASSERT_NE(report, nullptr);
    // Each section comes from its own part of the record: the summary text, the decisions, the
    // tasks and the open questions.
    EXPECT_EQ(report->sectionTitles(), (QStringList{"Обзор", "Решения", "Задачи", "Осталось без ответа"}));
    EXPECT_EQ(report->state().action, ReportTabState::Action::rebuildButton);

    page->copyTab();
    EXPECT_TRUE(page->isCopied());
    EXPECT_TRUE(m_clipboard.text().startsWith(QStringLiteral("Встреча today\n")));

    page->setTab(MeetingDetailView::Tab::transcript);
    // The content is fetched again after each change of tab, since it is now a widget of another
    // type; `report` is not used any more.
    auto* transcript = qobject_cast<MeetingTranscriptTab*>(page->tabContent());
    ASSERT_NE(transcript, nullptr);
    EXPECT_EQ(transcript->chapterTitles(), (QStringList{"Начало", "Релиз"}));

    page->setTab(MeetingDetailView::Tab::notes);
    auto* editor = page->findChild<QPlainTextEdit*>(QStringLiteral("notesEditor"));
    ASSERT_NE(editor, nullptr);
    // The notes are still empty, so there is nothing to copy; typing some makes copying possible.
    EXPECT_FALSE(page->canCopyTab());
    editor->setPlainText(QStringLiteral("  итоги\n"));
    EXPECT_TRUE(page->canCopyTab());
    // No save is asked for: the edit reaches the store and then the server while the event loop
    // runs. The leading spaces and the final newline must arrive untrimmed at both.
    ASSERT_TRUE(waitFor([&] { return store->meeting("today")->myNotes == QStringLiteral("  итоги\n"); }));
    ASSERT_TRUE(waitFor([&] { return m_peer->meeting("today").value("notes").toString() == "  итоги\n"; }));

    // Own meetings newest first: "today" has no newer neighbour, "older" follows it.
    const QList<Meeting> siblings = page->siblings();
    // The shared meeting is not a neighbour, so stepping stays within the user's own two.
    ASSERT_EQ(siblings.size(), 2);
    EXPECT_EQ(siblings[1].id, QStringLiteral("older"));
    auto* next = page->topBar()->findChild<QAbstractButton*>(QStringLiteral("next"));
    auto* previous = page->topBar()->findChild<QAbstractButton*>(QStringLiteral("previous"));
    EXPECT_FALSE(previous->isEnabled());
    // Stepping leads to a page for another meeting, so from here on the page is taken from the
    // screen again and not from `page`.
    next->click();
    ASSERT_TRUE(
        waitFor([&] { return screen.page() && screen.page()->meetingID() == QStringLiteral("older"); }));
    const QImage shot = screen.grab().toImage();
    EXPECT_FALSE(shot.isNull());
    auto* empty = qobject_cast<MeetingReportTab*>(screen.page()->tabContent());
    ASSERT_NE(empty, nullptr);
    // "older" has no summary, so the tab offers to create a report where "today" offered to
    // rebuild one, and there is nothing to copy.
    EXPECT_EQ(empty->state().action, ReportTabState::Action::create);
    EXPECT_FALSE(screen.page()->canCopyTab());

    screen.page()->topBar()->findChild<QAbstractButton*>(QStringLiteral("back"))->click();
    ASSERT_TRUE(waitFor([&] { return screen.page() == nullptr && screen.list() != nullptr; }));
    EXPECT_EQ(screen.list()->tab(), SecretaryListView::Tab::mine);
}

TEST_F(SecretaryScreenTest, ARequestedMeetingOpensOnceTheStoreHoldsIt)
{
    auto store = makeStore();
    SecretaryScreenView screen(*store, context());
    // Nothing is loaded yet, so the request is only remembered and no page appears. Once the
    // screen is shown and the meetings arrive, the page opens without a second request.
    screen.setOpenMeetingID(QStringLiteral("theirs"));
    EXPECT_EQ(screen.page(), nullptr);
    screen.show();
    ASSERT_TRUE(waitFor([&] { return screen.page() != nullptr; }));
    EXPECT_EQ(screen.page()->meetingID(), QStringLiteral("theirs"));
    // A meeting shared with the user has no notes tab and its menu names the sharer only.
    screen.page()->setTab(MeetingDetailView::Tab::notes);
    // Asking for a tab that the page does not have leaves the current one in place.
    EXPECT_EQ(screen.page()->tab(), MeetingDetailView::Tab::report);
    ASSERT_EQ(screen.page()->actionsMenu()->actions().size(), 1);
    EXPECT_TRUE(
        screen.page()->actionsMenu()->actions().first()->text().startsWith(QStringLiteral("Поделился: ")));
}

TEST_F(SecretaryScreenTest, DeletingFromARowsMenuRemovesTheMeetingHereAndOnTheServer)
{
    auto store = makeStore();
    SecretaryScreenView screen(*store, context());
    screen.show();
    ASSERT_TRUE(waitFor([&] { return store->isLoaded() && screen.list()->rows().size() == 2; }));
    QMenu* menu = screen.list()->rows()[1]->menu();
    EXPECT_FALSE(menu->actions()[1]->isEnabled()) << "no report to copy";
    // Deleting is the last entry. `trigger` acts as if the user had chosen it, without opening the
    // menu. The menu belongs to the row that goes away and is not touched afterwards.
    menu->actions().last()->trigger();
    // The row disappears at once, before the event loop runs; the deletion on the server follows
    // and needs a wait.
    EXPECT_EQ(screen.list()->rows().size(), 1);
    ASSERT_TRUE(waitFor([&] { return !m_peer->hasMeeting(QStringLiteral("older")); }));
    EXPECT_EQ(screen.list()->rows().first()->meeting().id, QStringLiteral("today"));
}

TEST_F(SecretaryScreenTest, ClosingThePageSavesTheNotesAtOnceAndItsDeleteClosesItFirst)
{
    auto store = makeStore();
    SecretaryScreenView screen(*store, context());
    screen.show();
    ASSERT_TRUE(waitFor([&] { return store->isLoaded(); }));
    screen.setOpenMeetingID(QStringLiteral("today"));
    // The store already holds the meeting, so the page opens within the call and no wait is
    // needed.
    ASSERT_NE(screen.page(), nullptr);
    screen.page()->setTab(MeetingDetailView::Tab::notes);
    screen.page()->setNotesDraft(QStringLiteral("черновик"));
    // Closing must hand over the draft itself instead of leaving it to a later save: the store is
    // read on the next line, with no turn of the event loop in between.
    screen.setOpenMeetingID(std::nullopt);
    EXPECT_EQ(store->meeting(QStringLiteral("today"))->myNotes, QStringLiteral("черновик"));

    screen.setOpenMeetingID(QStringLiteral("today"));
    ASSERT_NE(screen.page(), nullptr);
    // The page is opened afresh, so the draft can only come from what closing has stored.
    EXPECT_EQ(screen.page()->notesDraft(), QStringLiteral("черновик"));
    QList<QAction*> actions = screen.page()->actionsMenu()->actions();
    ASSERT_FALSE(actions.isEmpty());
    actions.last()->trigger();
    // Both are checked: the page is gone and the screen no longer asks for that meeting, so
    // nothing is left that refers to the deleted one.
    ASSERT_TRUE(waitFor([&] { return screen.page() == nullptr && !screen.openMeetingID(); }));
    ASSERT_TRUE(waitFor([&] { return !m_peer->hasMeeting(QStringLiteral("today")); }));
    EXPECT_FALSE(store->meeting(QStringLiteral("today")).has_value());
}
