/*
 * Exercises the recording window, its view and its smaller widgets as live widgets driven by a
 * `SecretaryStore`. The tests change the store or send an event, then read the result back from
 * the widgets, so they cover the path from store to window. Where the drawing itself matters, a
 * widget is rendered region by region into a `TextRecorder`, which tells which texts that region
 * draws. A store without collaborators serves where its audio error does no harm or is wanted; the
 * clock needs the mock one.
 */
#include "Features/MeetingRecording/MeetingRecordingWindow.h"
#include "Features/MeetingRecording/LiveBars.h"
#include "Features/MeetingRecording/LiveTranscriptView.h"
#include "Features/MeetingRecording/MeetingRecordingView.h"
#include "Features/MeetingRecording/RecordingClock.h"
#include "Features/MeetingRecording/RecordingTabButton.h"
#include "Features/MeetingRecording/ScriptedTranscriptView.h"
#include "Features/MeetingRecording/TypingDots.h"
#include "Models/Meetings/MeetingFormat.h"
#include "Services/MeetingStore/SecretaryStore.h"

#include <QAbstractButton>
#include <QGraphicsEffect>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include "PaintAreas.h"
#include "TextRecorder.h"

namespace {

// A store with default collaborators. It still counts as recording after `startRecording`, but
// carries a recording error, so the view shows that error and no clock.
std::unique_ptr<SecretaryStore> bareStore()
{
    return std::make_unique<SecretaryStore>(SecretaryStore::Collaborators{});
}

} // namespace

TEST(MeetingFormatTest, ClockReadsMinutesUnderAnHourAndHoursFromThere)
{
    // Negative time reads as zero. The hour is not padded but the minutes after it are: 3725 =
    // 3600 + 2 * 60 + 5 gives 1:02:05.
    const std::pair<qint64, QString> cases[] = {{-3, "00:00"},   {0, "00:00"},      {59, "00:59"},
                                                {3599, "59:59"}, {3600, "1:00:00"}, {3725, "1:02:05"}};
    for (const auto& [seconds, text] : cases) {
        EXPECT_EQ(MeetingFormat::clock(seconds), text) << seconds;
    }
}

TEST(LiveBarsTest, PhasesStepThroughTheFixedHeights)
{
    EXPECT_EQ(LiveBars::barHeight(0, 0), 5);
    EXPECT_EQ(LiveBars::barHeight(1, 1), 6);
    EXPECT_EQ(LiveBars::barHeight(2, 2), 5);
    EXPECT_EQ(LiveBars::barHeight(0, 7), 11);
    EXPECT_DOUBLE_EQ(TypingDots::pulse(1, 0.15 + 0.25), 1.0);
}

// The live bars' frames repaint the tab under them without laying out its title again.
TEST(LiveBarsTest, TheBarsFramesLeaveTheTabsTitleAsItIs)
{
    auto* bars = new LiveBars;
    RecordingTabButton tab(QStringLiteral("Расшифровка"), bars);
    tab.resize(tab.sizeHint());
    tab.show();
    // `geometry()` is in the parent's coordinates, so the second region marks the bars' place on
    // the tab only while they are its direct child. The first case shows that the recorder does
    // catch the title, which gives the empty list of the second its meaning.
    const std::pair<QRegion, QStringList> cases[] = {{QRegion(tab.rect()), {QStringLiteral("Расшифровка")}},
                                                     {QRegion(bars->geometry()), {}}};
    for (const auto& [area, texts] : cases) {
        TextRecorder device;
        // `render` puts the region's top left corner at the given offset; passing that same corner
        // keeps the widget's own coordinates.
        tab.render(&device, area.boundingRect().topLeft(), area);
        EXPECT_EQ(device.texts, texts) << area.boundingRect().width();
    }
}

TEST(MeetingRecordingWindowTest, TheWindowFollowsTheStoreThatLastAskedForIt)
{
    // The window is given plain pointers, so the stores are declared before it and outlive it.
    auto first = bareStore();
    auto second = bareStore();
    MeetingRecordingWindow window;
    window.follow(first.get());
    window.follow(second.get());

    // The second store was followed later, yet the first still brings the window up: following a
    // store adds it and does not replace the one before.
    first->startRecording();
    ASSERT_TRUE(window.isVisible());
    EXPECT_EQ(window.view().store(), first.get());
    EXPECT_EQ(window.size(), MeetingRecordingWindow::kContentSize);

    second->startRecording();
    EXPECT_EQ(window.view().store(), second.get());
    // The earlier store's stop does not hide the window of the later one.
    first->stopRecording();
    EXPECT_TRUE(window.isVisible());

    // Closing only hides and tells the store shown; its recording goes on.
    window.close();
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(second->isRecordingWindowOpen());
    EXPECT_TRUE(second->isRecording());
    // A tap while the recording runs with its window closed brings the window back.
    second->recordButtonTapped();
    EXPECT_TRUE(window.isVisible());
    second->stopRecording();
}

// The view puts its texts together when it is built: a new interface language builds it again over
// the same store, on the same tab, with the store's notes.
TEST(MeetingRecordingWindowTest, ANewInterfaceLanguageBuildsTheViewAgainOverTheSameStore)
{
    auto store = bareStore();
    MeetingRecordingWindow window;
    window.follow(store.get());
    store->startRecording();
    store->setRecordingNotes(QStringLiteral("Договорились о сроках"));
    window.view().selectTab(MeetingRecordingView::Tab::transcript);
    // Turns null when the old view is destroyed, which a plain pointer could not tell. The
    // reference from `view()` has to be asked for anew after the change.
    const QPointer<MeetingRecordingView> before = &window.view();

    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(&window, &change);
    // Deferred deletes wait for an event loop, and none runs here, so they are delivered by hand;
    // otherwise the old view would still be alive at the next check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_TRUE(before.isNull());
    EXPECT_EQ(window.view().store(), store.get());
    EXPECT_EQ(window.view().tab(), MeetingRecordingView::Tab::transcript);
    EXPECT_TRUE(window.view().isVisible());
    const QList<QPlainTextEdit*> notes = window.view().findChildren<QPlainTextEdit*>();
    ASSERT_EQ(notes.size(), 1);
    EXPECT_EQ(notes.first()->toPlainText(), QStringLiteral("Договорились о сроках"));
    store->stopRecording();
}

TEST(MeetingRecordingWindowTest, ARecordingWithoutAudioShowsItsErrorInPlaceOfTheClock)
{
    auto store = bareStore();
    MeetingRecordingView view;
    // Bound before the recording starts, so the view has to pick up the error from the store's
    // change and not from its state at binding.
    view.bind(store.get());
    store->startRecording();
    view.show();
    EXPECT_TRUE(store->recordingError().has_value());
    EXPECT_FALSE(view.showsClock());
    EXPECT_EQ(view.recordingErrorText(), *store->recordingError());
    EXPECT_TRUE(view.startedLabel().endsWith(QStringLiteral(" · сегодня")));
    store->stopRecording();
}

namespace {

// The texts the widget draws when only `area` is painted; empty when the area touches no text, as
// with the clock's dot alone.
QStringList textsDrawnIn(QWidget& widget, const QRegion& area)
{
    TextRecorder device;
    widget.render(&device, area.boundingRect().topLeft(), area);
    return device.texts;
}

} // namespace

// The clock's dot pulses while the recording runs without any part of the window being drawn off
// screen for it (no graphics effect), each step of the pulse draws the dot again and not the text,
// and the text is drawn again when its second changes.
TEST(MeetingRecordingWindowTest, TheClockDrawsItsPulseAndItsTextDirectly)
{
    SecretaryStore::Collaborators collaborators;
    collaborators.isMock = true;
    SecretaryStore store(std::move(collaborators));
    MeetingRecordingWindow window;
    window.follow(&store);
    store.startRecording();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(window.view().showsClock());
    // An effect on any child would have that child drawn off screen first, so the whole tree is
    // searched and not just the clock.
    for (const QWidget* part : window.findChildren<QWidget*>()) {
        EXPECT_EQ(part->graphicsEffect(), nullptr) << part->metaObject()->className();
    }
    auto* clock = window.findChild<RecordingClock*>();
    ASSERT_NE(clock, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return clock->isPulsing(); }, 10000));
    PaintAreas areas;
    // Installed once the window is exposed and the pulse runs, so the paints of the first showing
    // are left out of the count.
    clock->installEventFilter(&areas);
    // Two changes of the second, the pulse stepping meanwhile.
    QStringList seconds{clock->text()};
    // The list starts with the text shown now, so three entries mean two changes. The first may
    // come at once, so the wait spans somewhere between one and two seconds of pulsing.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            if (clock->text() != seconds.last()) {
                seconds << clock->text();
            }
            return seconds.size() == 3;
        },
        10000));
    // Rendering below sends paint events to the clock too; with the filter still on they would add
    // to `areas.regions` while the loop walks it.
    clock->removeEventFilter(&areas);
    int textPaints = 0;
    for (const QRegion& region : areas.regions) {
        textPaints += textsDrawnIn(*clock, region).isEmpty() ? 0 : 1;
    }
    // Two new seconds normally mean two text paints; the limits allow one fewer or one more. With
    // two, at least 12 paints are needed in all, so ten or more were for the dot alone.
    EXPECT_GE(textPaints, 1) << "a new second draws the text again";
    EXPECT_LE(textPaints, 3) << "the text was drawn for pulse steps";
    EXPECT_GE(areas.regions.size(), size_t(textPaints + 10)) << "the dot pulses";
    store.stopRecording();
}

TEST(MeetingRecordingWindowTest, QuestionsAreTrimmedAndBlankOnesStayInTheField)
{
    auto store = bareStore();
    MeetingRecordingView view;
    view.bind(store.get());
    EXPECT_EQ(view.tab(), MeetingRecordingView::Tab::notes);
    const QList<QAbstractButton*> checked = view.findChildren<QAbstractButton*>();
    EXPECT_EQ(std::count_if(checked.cbegin(), checked.cend(),
                            [](QAbstractButton* button) { return button->isChecked(); }),
              1)
        << "one tab shows as selected from the start";
    const QList<QLineEdit*> fields = view.findChildren<QLineEdit*>();
    // The question field is taken as the last of the two line edits, so another one added to the
    // view must fail here before the wrong field is used.
    ASSERT_EQ(fields.size(), 2);
    QLineEdit* question = fields.last();
    question->setText(QStringLiteral("   \n"));
    view.sendQuestion(question->text());
    EXPECT_EQ(view.question(), QStringLiteral("   \n"));
    question->setText(QStringLiteral("  Что решили?  "));
    view.sendQuestion(question->text());
    // An accepted question empties the field, whereas the blank one above was left exactly as
    // typed.
    EXPECT_EQ(view.question(), QString());
}

TEST(MeetingRecordingWindowTest, TheTranscriptAddsAndRewritesRowsInPlace)
{
    LiveTranscriptView transcript;
    transcript.show();
    EXPECT_TRUE(transcript.showsListeningHint());
    EXPECT_FALSE(transcript.showsTypingDots());
    transcript.setBubbles({{0, true, QStringLiteral("Привет")}});
    // Each call passes the whole list, not just the news. The bubble numbered 0 comes again with a
    // longer text and keeps its row, so there are two rows and not three.
    transcript.setBubbles(
        {{0, true, QStringLiteral("Привет всем")}, {1, false, QStringLiteral("Добрый день")}});
    EXPECT_EQ(transcript.rowCount(), 2);
    EXPECT_FALSE(transcript.showsListeningHint());
    EXPECT_TRUE(transcript.showsTypingDots());
    transcript.setBubbles({});
    EXPECT_EQ(transcript.rowCount(), 0);
    EXPECT_TRUE(transcript.showsListeningHint());
}

TEST(MeetingRecordingWindowTest, TheScriptedTranscriptShowsDotsUntilTheScriptIsComplete)
{
    const QList<LiveTranscriptLine> script = LiveTranscriptLine::mockScript();
    ScriptedTranscriptView transcript;
    transcript.show();
    transcript.setLines(script.first(3), false);
    EXPECT_EQ(transcript.rowCount(), 3);
    EXPECT_TRUE(transcript.showsTypingDots());
    // The full script is handed over again, its first three lines included; the row count matches
    // the script's size only if those are not added twice.
    transcript.setLines(script, true);
    EXPECT_EQ(transcript.rowCount(), script.size());
    EXPECT_FALSE(transcript.showsTypingDots());
    // An empty list takes all rows away, even after a completed script.
    transcript.setLines({}, false);
    EXPECT_EQ(transcript.rowCount(), 0);
}
