/*
 * Checks on an X server that the overlay's panels leave the input focus with the window the user
 * works in. Both tests first give the focus to a plain client widget, then show panels through an
 * OverlayWindowController and, once a panel is exposed, compare the server's focused window with
 * the client's. The first walks a recording model through four states and then opens a picker with
 * a minimal card. The second opens the picker's own card and clicks its controls through XTest.
 */
#include "Features/Indicator/OverlayWindowController.h"

#include "Features/Indicator/AgentPickerCard.h"
#include "Features/Indicator/AgentPickerControls.h"
#include "Platform/Fake/FakeChildProcess.h"
#include "Platform/Fake/FakeUrlOpener.h"
#include "Platform/UserDefaults.h"
#include "Services/CodingAgents/Choice/KesBrainPicker.h"
#include "Services/CodingAgents/Programs/TerminalSignIn.h"
#include "X11FocusProbe.h"
#include "XTestDisplay.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

TEST(OverlayControllerFocusTest, EveryOverlayStateAndTheAgentPickerLeaveTheFocusWithTheUsersWindow)
{
    if (!X11FocusProbe::available()) {
        GTEST_SKIP() << "needs an X server (run under xvfb-run)";
    }
    QWidget client;
    // The client must hold the focus before a panel appears, or the later comparisons would have
    // nothing to protect.
    ASSERT_TRUE(X11FocusProbe::focusClient(client));
    QTemporaryDir dir;
    UserDefaults defaults(dir.filePath("Kestro.conf"));
    RecordingOverlayModel model;
    OverlayWindowController controller(model, nullptr, defaults);

    controller.showBubble(nullptr, [] {});
    const OverlayState states[] = {
        OverlayState::listening(),
        OverlayState::transcribing("a growing transcript"),
        OverlayState::error(OverlayError::generic("Что-то пошло не так")),
        OverlayState::result("A result to read"),
    };
    // The controller is not reset between states, so the focus is also checked across each change
    // from one shown state to the next.
    for (const OverlayState& state : states) {
        model.setState(state);
        ASSERT_TRUE(QTest::qWaitFor([&] { return controller.capsulePanel().panel().isVisible(); }, 5000));
        // Listening and result skip this wait, yet the check that the text panel is not active
        // runs for all four states.
        if (state.is(OverlayState::Kind::Transcribing) || state.is(OverlayState::Kind::Error)) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return controller.textPanel().panel().isVisible(); }, 5000));
        }
        ASSERT_TRUE(QTest::qWaitForWindowExposed(controller.capsulePanel().panel().windowHandle()));
        X11FocusProbe::sync();

        // Asks the X server who has the focus; the two checks below ask Qt, whose own idea of the
        // active window could differ.
        EXPECT_EQ(X11FocusProbe::focusedWindow(), client.winId()) << "state kind " << int(state.kind());
        EXPECT_FALSE(controller.capsulePanel().panel().isActiveWindow());
        EXPECT_FALSE(controller.textPanel().panel().isActiveWindow());
    }

    controller.showAgentPicker([] {
        auto* card = new QWidget;
        auto* layout = new QVBoxLayout(card);
        // A push button accepts focus, so a panel that became active would have a child to give it
        // to.
        layout->addWidget(new QPushButton(QStringLiteral("Начать")));
        return card;
    });
    const OverlayPanel& picker = controller.agentPickerPanel()->panel();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(picker.windowHandle()));
    X11FocusProbe::sync();
    EXPECT_EQ(X11FocusProbe::focusedWindow(), client.winId()) << "agent picker";
    EXPECT_FALSE(picker.isActiveWindow());
}

TEST(OverlayControllerFocusTest, ClicksOnTheAgentPickerCardReachItAndLeaveTheFocusWithTheUsersWindow)
{
    XTestDisplay pointer;
    if (!X11FocusProbe::available() || !pointer.isUsable()) {
        GTEST_SKIP() << "needs an X server with XTest (run under xvfb-run)";
    }
    QWidget client;
    ASSERT_TRUE(X11FocusProbe::focusClient(client));
    QTemporaryDir dir;
    UserDefaults defaults(dir.filePath("Kestro.conf"));
    KesBrainSettings settings(defaults);
    FakeChildProcessLauncher processes;
    FakeUrlOpener opener;
    TerminalSignIn signIn(processes, dir.filePath("signin"), {});
    KesBrainPicker::Desktop desktop{processes, signIn, opener, QStringLiteral("https://api.example.test")};
    // A home without any agent installed: every check answers at once.
    desktop.programs = AgentProgramLookup{dir.filePath("home"), AgentPrograms::isExecutableFile};
    KesBrainPicker picker(settings, desktop);
    RecordingOverlayModel model;
    // Declared last, so it is destroyed before the model and the picker it works with.
    OverlayWindowController controller(model, nullptr, defaults);

    controller.showAgentPicker(picker);
    const OverlayPanel& panel = controller.agentPickerPanel()->panel();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.windowHandle()));
    auto* card = panel.findChild<AgentPickerCard*>();
    ASSERT_TRUE(card);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !picker.stillChecking(); }, 5000));
    // The centre is worked out at each click, so it follows the card's current layout: a 40 by 20
    // target at global (100, 200) is clicked at (119, 209).
    const auto clickOn = [&](QWidget* target) {
        const QPoint centre = target->mapToGlobal(target->rect().center());
        pointer.click(centre.x(), centre.y());
        X11FocusProbe::sync();
    };
    clickOn(card->fasterSegment());
    // The waits read the picker and the opener, not the card's look, so they pass only if the
    // click had its effect.
    EXPECT_TRUE(QTest::qWaitFor([&] { return picker.fast(); }, 5000));
    clickOn(card->memorySwitch());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !picker.memory(); }, 5000));
    clickOn(card->helpButton());
    EXPECT_TRUE(QTest::qWaitFor([&] { return opener.openedUrls().size() == 1; }, 5000));
    // Read after all three clicks, since a click is what commonly moves the focus to a window.
    EXPECT_EQ(X11FocusProbe::focusedWindow(), client.winId());
    EXPECT_FALSE(panel.isActiveWindow());
}
