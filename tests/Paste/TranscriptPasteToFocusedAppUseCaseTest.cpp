#include "Core/UseCases/TranscriptPasteToFocusedAppUseCase.h"

#include "Platform/Fake/FakeClipboard.h"
#include "Platform/Fake/FakePasteKeystrokePoster.h"
#include "Services/Paste/ClipboardPasteboardWriter.h"
#include "Services/Paste/KeystrokePasteCommandInvoker.h"
#include "Services/Paste/TimerMainQueueDelay.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

constexpr int kCeilingMs = 10000;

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
