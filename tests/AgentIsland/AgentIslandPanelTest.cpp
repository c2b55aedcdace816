#include "Features/AgentIsland/AgentIslandPanel.h"
#include "Features/AgentIsland/AgentFace.h"
#include "IslandTestSupport.h"
#include "Platform/Fake/FakeOverlayWindowHints.h"
#include "Platform/Fake/FakePointerPosition.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdlib>

using namespace IslandTest;

TEST(AgentIslandPanel, HangsCentredFromTheTopAndFollowsTheVoiceLayer)
{
    EXPECT_EQ(AgentIslandPanel::frameFor({360, 40}, {0, 30, 1920, 1050}), QRect(780, 30, 360, 40));
    EXPECT_EQ(AgentIslandPanel::frameFor({360, 40}, {1920, 0, 1280, 1024}), QRect(2380, 0, 360, 40));
    EXPECT_EQ(AgentIslandPanel::frameFor({772, 470}, {0, 0, 1512, 982}), QRect(370, 0, 772, 470));

    VoiceLayerModel model;
    IslandContext context;
    Calls calls;
    AgentIslandPanel panel(model, context, recording(calls));
    EXPECT_FALSE(panel.isShown());
    model.setPhase(VoiceLayerPhase::connecting);
    EXPECT_TRUE(panel.isShown());
    model.setPhase(VoiceLayerPhase::listening);
    EXPECT_TRUE(panel.isShown());
    panel.view().input().setText(QStringLiteral("черновик"));
    model.setPhase(VoiceLayerPhase::off);
    EXPECT_FALSE(panel.isShown());
    model.setPhase(VoiceLayerPhase::listening);
    EXPECT_EQ(panel.view().input().text(), QStringLiteral("черновик"))
        << "the island keeps its state while hidden";

    // Off and on again before the fade-out ends: the island stays on screen.
    model.setPhase(VoiceLayerPhase::off);
    model.setPhase(VoiceLayerPhase::listening);
    // The fade-in started after the fade-out and lasts longer: once it is at its end, so would the
    // fade-out be.
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel.view().window()->windowOpacity() == 1.0; }, 10000));
    EXPECT_TRUE(panel.isShown());
    EXPECT_TRUE(panel.view().window()->isVisible());
}

// The island hangs from the top centre of the display as its server has it, which a screen Qt
// keeps at an older size may overreach, and follows it as it changes while the island shows.
TEST(AgentIslandPanel, HangsFromTheTopCentreOfTheDisplayAsItChanges)
{
    VoiceLayerModel model;
    IslandContext context;
    Calls calls;
    FakeOverlayWindowHints hints;
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QRect smaller(screen.topLeft(), screen.size() * 5 / 6);
    hints.setDisplayArea(smaller);
    AgentIslandPanel panel(model, context, recording(calls), &hints);
    const QWidget* window = panel.view().window();
    const auto hangsFrom = [&](const QRect& display) {
        return QTest::qWaitFor(
            [&] { return window->geometry() == AgentIslandPanel::frameFor(window->size(), display); }, 10000);
    };

    model.setPhase(VoiceLayerPhase::listening);
    EXPECT_TRUE(hangsFrom(smaller));
    hints.setDisplayArea(screen);
    EXPECT_TRUE(hangsFrom(screen));
    hints.setDisplayArea(smaller);
    EXPECT_TRUE(hangsFrom(smaller));

    model.setPhase(VoiceLayerPhase::off);
    hints.setDisplayArea(screen);
    model.setPhase(VoiceLayerPhase::listening);
    EXPECT_TRUE(hangsFrom(screen));
}

// The face looks where the pointer it is given is, and the pointer is followed only while the
// island shows.
TEST(AgentIslandPanel, TheFaceLooksAtThePointerFollowedWhileShown)
{
    VoiceLayerModel model;
    IslandContext context;
    Calls calls;
    AgentIslandPanel panel(model, context, recording(calls));
    FakePointerPosition pointer;
    panel.setPointer(&pointer);
    EXPECT_FALSE(pointer.isFollowing());
    model.setPhase(VoiceLayerPhase::listening);
    EXPECT_TRUE(pointer.isFollowing());

    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    pointer.moveTo({screen.left(), screen.center().y()});
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel.view().face().pose().look.x() < -1; }, 10000));
    pointer.moveTo({screen.right(), screen.center().y()});
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel.view().face().pose().look.x() > 1; }, 10000));

    model.setPhase(VoiceLayerPhase::off);
    EXPECT_FALSE(pointer.isFollowing());
}

TEST(AgentIslandPanel, TakesTheKeyboardOnlyWhileTheFieldIsUsedAndGivesItBack)
{
    VoiceLayerModel model;
    IslandContext context;
    Calls calls;
    AgentIslandPanel panel(model, context, recording(calls));
    QList<unsigned long> activated;
    panel.setKeyboard({[] { return std::optional<unsigned long>(42); },
                       [&activated](unsigned long window) { activated << window; }});
    model.setPhase(VoiceLayerPhase::listening);
    ASSERT_TRUE(panel.isShown());
    QWidget* window = panel.view().window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    EXPECT_TRUE(window->windowHandle()->flags().testFlag(Qt::WindowDoesNotAcceptFocus));

    panel.view().setHover(true);
    QTest::mouseClick(&panel.view().input(), Qt::LeftButton);
    EXPECT_TRUE(panel.takesKeyboard());
    EXPECT_FALSE(window->windowHandle()->flags().testFlag(Qt::WindowDoesNotAcceptFocus));

    panel.view().input().setText(QStringLiteral("привет"));
    panel.view().submit();
    EXPECT_FALSE(panel.takesKeyboard());
    EXPECT_TRUE(window->windowHandle()->flags().testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_EQ(calls.log, QStringList{QStringLiteral("send")});
    // The keyboard goes back to the window that had it, unless the user went elsewhere meanwhile.
    EXPECT_LE(activated.size(), 1);
    if (!activated.isEmpty())
        EXPECT_EQ(activated.first(), 42u);
}

// Where the desktop gives the keyboard back by itself once the field lets it go (the keyboard hold
// of unmanaged overlays), the panel leaves it there and activates no window of its own accord.
TEST(AgentIslandPanel, LeavesTheKeyboardToTheDesktopThatGivesItBack)
{
    VoiceLayerModel model;
    IslandContext context;
    Calls calls;
    FakeOverlayWindowHints hints;
    hints.setReturnsKeyboard(true);
    AgentIslandPanel panel(model, context, recording(calls), &hints);
    QList<unsigned long> activated;
    panel.setKeyboard({[] { return std::optional<unsigned long>(42); },
                       [&activated](unsigned long window) { activated << window; }});
    model.setPhase(VoiceLayerPhase::listening);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.view().window()));

    panel.view().setHover(true);
    QTest::mouseClick(&panel.view().input(), Qt::LeftButton);
    ASSERT_TRUE(panel.takesKeyboard());
    QTest::keyClick(&panel.view().input(), Qt::Key_Escape);
    EXPECT_FALSE(panel.takesKeyboard());
    EXPECT_EQ(hints.keyboardReleases(), 1);
    EXPECT_TRUE(activated.isEmpty());
}

namespace {

// Takes the keyboard focus from every window of the display, as another client of the X server
// may: Qt then tells the island's window it went inactive.
void takeXFocusAway()
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    ASSERT_EQ(xcb_connection_has_error(connection), 0);
    xcb_set_input_focus(connection, XCB_INPUT_FOCUS_NONE, XCB_NONE, XCB_CURRENT_TIME);
    // A round trip: the server has done it when the answer comes.
    free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    xcb_disconnect(connection);
}

} // namespace

// Where the keyboard is held for the island past the window manager, the word that the island's
// window went inactive lets the field's keyboard go only once the hold no longer holds it: a word
// that comes while the hold still holds it is late, and the field keeps the keyboard.
TEST(AgentIslandPanel, KeepsTheKeyboardWhileItsHoldStillHoldsIt)
{
    VoiceLayerModel model;
    IslandContext context;
    Calls calls;
    FakeOverlayWindowHints hints;
    hints.setReturnsKeyboard(true);
    hints.setHoldsKeyboard(true);
    AgentIslandPanel panel(model, context, recording(calls), &hints);
    QList<unsigned long> activated;
    panel.setKeyboard({[] { return std::optional<unsigned long>(42); },
                       [&activated](unsigned long window) { activated << window; }});
    model.setPhase(VoiceLayerPhase::listening);
    QWidget* window = panel.view().window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));

    panel.view().setHover(true);
    QTest::mouseClick(&panel.view().input(), Qt::LeftButton);
    ASSERT_TRUE(panel.takesKeyboard());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));

    takeXFocusAway();
    ASSERT_TRUE(QTest::qWaitFor([] { return QGuiApplication::focusWindow() == nullptr; }, 10000));
    EXPECT_TRUE(panel.takesKeyboard());
    EXPECT_EQ(hints.keyboardReleases(), 0);
    EXPECT_FALSE(window->windowHandle()->flags().testFlag(Qt::WindowDoesNotAcceptFocus));

    // The window active again, the hold over: the same word now lets the keyboard go.
    window->windowHandle()->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    hints.setHoldsKeyboard(false);
    takeXFocusAway();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !panel.takesKeyboard(); }, 10000));
    EXPECT_EQ(hints.keyboardReleases(), 1);
    EXPECT_TRUE(window->windowHandle()->flags().testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(activated.isEmpty());
}
