#include "App/ConfiguredTranscriptPaste.h"
#include "Core/UseCases/TranscriptPasteToFocusedAppUseCase.h"
#include "Platform/Fake/FakeClipboard.h"
#include "Platform/Fake/FakeDesktopInput.h"
#include "Platform/Fake/FakeInputGrabs.h"
#include "Platform/Fake/FakePasteKeystrokePoster.h"
#include "Platform/Fake/FakeProcessTable.h"
#include "Services/CodingAgents/Typing/AgentSender.h"
#include "Services/Paste/ClipboardPasteboardWriter.h"
#include "Services/Paste/ClipboardTurns.h"
#include "Services/Paste/KeystrokePasteCommandInvoker.h"
#include "Services/Paste/TimerMainQueueDelay.h"

#include <QTest>

#include <gtest/gtest.h>

// A dictation's paste and a text sent to a coding agent at the same moment, through the production
// paste road and sender over one clipboard: each pastes its own text, and the user's clipboard
// text is back when the send is done.
namespace PasteTurnsSuite {

namespace {

using namespace std::chrono_literals;

constexpr int kCeilingMs = 10000;

class PasteTurnsTest : public ::testing::Test
{
protected:
    // Starts the dictation's paste as the coordinator does; `resumed` counts the key's resumptions.
    void dictate(const QString& text)
    {
        TranscriptPasteConfiguration configuration;
        configuration.resumeGlobalHotkey = [this] { ++resumed; };
        ConfiguredTranscriptPaste paste(useCase, std::move(configuration), turns);
        paste.pasteTranscript(text);
    }

    FakeProcessTable processes;
    FakeDesktopInput desktop;
    FakeInputGrabs grabs;
    FakeClipboard clipboard;
    // Writes what the clipboard held at each paste chord into the desktop's event list.
    FakePasteKeystrokePoster poster{
        clipboard, [this](const QString& text) { desktop.events.append(QStringLiteral("paste ") + text); }};
    ClipboardTurns turns;
    AgentSender sender{AgentSender::Platform{processes, desktop, grabs, clipboard, poster, turns, 1},
                       AgentSender::Timing{5ms, 5ms, 20ms, 5ms}};
    ClipboardPasteboardWriter writer{clipboard};
    KeystrokePasteCommandInvoker invoker{poster};
    TimerMainQueueDelay delay;
    TranscriptPasteToFocusedAppUseCase useCase{writer, invoker, delay};
    int resumed = 0;
};

TEST_F(PasteTurnsTest, ADictationAndASendAtOnceTakeTurnsWhicheverComesFirst)
{
    const QString user = QStringLiteral("мой текст");
    const QString dictated = QStringLiteral("продиктовано");
    const QString sent = QStringLiteral("агенту");
    const QString enter = QStringLiteral("keys %1").arg(0xff0d);
    struct Case
    {
        const char* name;
        bool dictationFirst;
        QStringList events;
        QStringList clipboards;
    };
    const QList<Case> cases{
        {"send first",
         false,
         {QStringLiteral("paste ") + sent, enter, QStringLiteral("paste ") + dictated},
         {user, sent, user, dictated}},
        // The dictation leaves its text on the clipboard, so that is what the send puts back.
        {"dictation first",
         true,
         {QStringLiteral("paste ") + dictated, QStringLiteral("paste ") + sent, enter},
         {user, dictated, sent, dictated}},
    };
    for (const Case& c : cases) {
        desktop.events.clear();
        clipboard.setText(user);
        const qsizetype before = clipboard.history().size() - 1;
        resumed = 0;
        std::optional<QCoro::Task<AgentSender::Sent>> send;
        if (c.dictationFirst) {
            dictate(dictated);
            send.emplace(sender.send(sent, std::nullopt, true));
        } else {
            send.emplace(sender.send(sent, std::nullopt, true));
            dictate(dictated);
        }
        QCoro::waitFor(std::move(*send));
        ASSERT_TRUE(QTest::qWaitFor([&] { return resumed == 1 && !turns.isBusy(); }, kCeilingMs)) << c.name;

        EXPECT_EQ(desktop.events, c.events) << c.name;
        EXPECT_EQ(clipboard.history().mid(before), c.clipboards) << c.name;
    }
}

} // namespace

} // namespace PasteTurnsSuite
