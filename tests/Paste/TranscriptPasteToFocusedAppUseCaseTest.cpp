#include "Core/UseCases/TranscriptPasteToFocusedAppUseCase.h"

#include "Platform/Fake/FakeClipboard.h"
#include "Platform/Fake/FakePasteKeystrokePoster.h"
#include "Services/Paste/ClipboardPasteboardWriter.h"
#include "Services/Paste/KeystrokePasteCommandInvoker.h"
#include "Services/Paste/TimerMainQueueDelay.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace {

constexpr int kCeilingMs = 10000;

// Keeps the delayed work until the test runs it.
class ManualDelay : public MainQueueDelaying
{
public:
    void asyncAfter(double seconds, std::function<void()> work) override
    {
        pending.push_back({seconds, std::move(work)});
    }

    void runFirst()
    {
        const auto work = std::move(pending.front().second);
        pending.erase(pending.begin());
        work();
    }

    std::vector<std::pair<double, std::function<void()>>> pending;
};

class TranscriptPasteUseCaseTest : public ::testing::Test
{
protected:
    TranscriptPasteConfiguration logging(const QString& name)
    {
        TranscriptPasteConfiguration configuration;
        configuration.pauseGlobalHotkey = [this, name] { log << QStringLiteral("pause:") + name; };
        configuration.resumeGlobalHotkey = [this, name] { log << QStringLiteral("resume:") + name; };
        return configuration;
    }

    QStringList log;
    FakeClipboard clipboard;
    // Each posted chord goes into the log with what the clipboard held at that moment.
    FakePasteKeystrokePoster poster{clipboard,
                                    [this](const QString& text) { log << QStringLiteral("paste:") + text; }};
    ClipboardPasteboardWriter writer{clipboard};
    KeystrokePasteCommandInvoker invoker{poster};
    TimerMainQueueDelay delay;
    std::unique_ptr<TranscriptPasteToFocusedAppUseCase> useCase =
        std::make_unique<TranscriptPasteToFocusedAppUseCase>(writer, invoker, delay);
};

} // namespace

TEST_F(TranscriptPasteUseCaseTest, ClipboardAndPauseAtOnceThenKeystrokeThenResume)
{
    useCase->pasteTranscript(QStringLiteral(" "), logging("a"));
    EXPECT_EQ(log, (QStringList{"pause:a"}));
    EXPECT_EQ(clipboard.text(), QStringLiteral(" "));

    ASSERT_TRUE(QTest::qWaitFor([&] { return log.size() == 3; }, kCeilingMs));
    EXPECT_EQ(log, (QStringList{"pause:a", "paste: ", "resume:a"}));
}

TEST_F(TranscriptPasteUseCaseTest, EmptyTextDoesNothingAndDefaultConfigurationNeverResumes)
{
    clipboard.setText(QStringLiteral("before"));
    useCase->pasteTranscript(QString(), logging("empty"));
    useCase->pasteTranscript(QStringLiteral("plain"));
    // A later paste with a resume: by its end, anything the first two scheduled has run.
    useCase->pasteTranscript(QStringLiteral("marker"), logging("marker"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.contains("resume:marker"); }, kCeilingMs));

    EXPECT_EQ(log, (QStringList{"pause:marker", "paste:marker", "paste:marker", "resume:marker"}));
    EXPECT_EQ(clipboard.history(), (QStringList{"before", "plain", "marker"}));
}

TEST_F(TranscriptPasteUseCaseTest, ASecondCallBeforeTheFirstKeystrokePastesItsTextTwice)
{
    useCase->pasteTranscript(QStringLiteral("first"), logging("1"));
    useCase->pasteTranscript(QStringLiteral("second"), logging("2"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.size() == 6; }, kCeilingMs));

    EXPECT_EQ(log.mid(0, 2), (QStringList{"pause:1", "pause:2"}));
    EXPECT_EQ(log.mid(2, 2), (QStringList{"paste:second", "paste:second"}));
    EXPECT_TRUE(log.contains("resume:1") && log.contains("resume:2"));
}

TEST_F(TranscriptPasteUseCaseTest, NothingIsPostedOnceTheUseCaseIsGone)
{
    useCase->pasteTranscript(QStringLiteral("late"), logging("gone"));
    useCase.reset();
    TranscriptPasteToFocusedAppUseCase other(writer, invoker, delay);
    other.pasteTranscript(QStringLiteral("other"), logging("other"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.contains("resume:other"); }, kCeilingMs));

    EXPECT_EQ(log, (QStringList{"pause:gone", "pause:other", "paste:other", "resume:other"}));
}

// The chord goes as soon as the clipboard is ours, not after a fixed wait: while the display
// server has not made it ours, no turn of the event loop posts it; the notice that it is posts it,
// with the text on it. The pause comes first and the resume after, as always.
TEST_F(TranscriptPasteUseCaseTest, TheChordGoesOnceTheClipboardIsOurs)
{
    TranscriptPasteToFocusedAppUseCase patient(writer, invoker, delay, nullptr, 600);
    clipboard.setOwnedOnSet(false);
    patient.pasteTranscript(QStringLiteral("owned"), logging("o"));
    for (int turn = 0; turn < 20; ++turn) {
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(log, (QStringList{"pause:o"}));
    clipboard.setOwned(true);
    // The notice posts it within a few turns of the event loop, on no clock.
    for (int turn = 0; turn < 20 && log.size() < 2; ++turn) {
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(log, (QStringList{"pause:o", "paste:owned"}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.size() == 3; }, kCeilingMs));
    EXPECT_EQ(log.last(), QStringLiteral("resume:o"));
}

// A clipboard that is ours as soon as it is set (as on X11) posts the chord within a few turns
// of the event loop: no fixed wait comes first.
TEST_F(TranscriptPasteUseCaseTest, AClipboardOursAtOnceIsPastedAtOnce)
{
    useCase->pasteTranscript(QStringLiteral("now"), logging("n"));
    for (int turn = 0; turn < 20 && log.size() < 2; ++turn) {
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(log, (QStringList{"pause:n", "paste:now"}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.size() == 3; }, kCeilingMs));
}

// A clipboard that never becomes ours (another program took it at once) still gets its chord, at
// the ceiling.
TEST_F(TranscriptPasteUseCaseTest, WithoutTheClipboardTheChordGoesAtTheCeiling)
{
    clipboard.setOwnedOnSet(false);
    useCase->pasteTranscript(QStringLiteral("unowned"), logging("u"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.size() == 3; }, kCeilingMs));
    EXPECT_EQ(log, (QStringList{"pause:u", "paste:unowned", "resume:u"}));
    EXPECT_FALSE(clipboard.isOwned());
}

// Where the paste chord cannot let go of modifier keys the user still holds (a Wayland desktop
// reads them with it), the chord waits until they are up, and goes anyway at the ceiling.
TEST_F(TranscriptPasteUseCaseTest, TheKeystrokeWaitsWhileTheUserHoldsModifierKeys)
{
    poster.held = HeldModifiers::Held;
    useCase->pasteTranscript(QStringLiteral("held"), logging("held"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return poster.heldLooks >= 5; }, kCeilingMs));
    EXPECT_EQ(poster.pastes, 0);
    poster.held = HeldModifiers::None;
    ASSERT_TRUE(QTest::qWaitFor([&] { return poster.pastes == 1; }, kCeilingMs));
    EXPECT_EQ(poster.pasted, QStringList{QStringLiteral("held")});

    // Keys still down at the ceiling: the chord goes with them rather than never.
    poster.held = HeldModifiers::Held;
    invoker.invokeSyntheticPaste();
    ASSERT_TRUE(QTest::qWaitFor([&] { return poster.pastes == 2; }, kCeilingMs));

    // Where nothing can be told, at once.
    poster.held = HeldModifiers::Unknown;
    invoker.invokeSyntheticPaste();
    EXPECT_EQ(poster.pastes, 3);
}

// While the keystroke waits for modifier keys the user holds (a Wayland desktop reads them with
// it), the push-to-talk key stays paused and the clipboard keeps the text: the key is resumed only
// the configured time after the keystroke went out.
TEST_F(TranscriptPasteUseCaseTest, TheKeyIsResumedOnlyAfterAKeystrokeThatWaited)
{
    ManualDelay manual;
    TranscriptPasteToFocusedAppUseCase waiting(writer, invoker, manual);
    poster.held = HeldModifiers::Held;
    waiting.pasteTranscript(QStringLiteral("held"), logging("held"));
    EXPECT_TRUE(manual.pending.empty()) << "the keystroke waits for the clipboard, not for a clock";

    ASSERT_TRUE(QTest::qWaitFor([&] { return poster.heldLooks >= 3; }, kCeilingMs));
    EXPECT_EQ(poster.pastes, 0);
    EXPECT_TRUE(manual.pending.empty()) << "the key is resumed before the keystroke";

    poster.held = HeldModifiers::None;
    ASSERT_TRUE(QTest::qWaitFor([&] { return poster.pastes == 1; }, kCeilingMs));
    ASSERT_EQ(manual.pending.size(), 1u);
    EXPECT_EQ(manual.pending.front().first, TranscriptPasteConfiguration{}.resumeDelaySeconds);
    manual.runFirst();
    EXPECT_EQ(log, (QStringList{"pause:held", "paste:held", "resume:held"}));
}
