#include "Features/AgentIsland/AgentIslandPanel.h"
#include "IslandTestSupport.h"
#include "Platform/Fake/FakeOverlayWindowHints.h"
#include "Platform/Fake/FakePointerPosition.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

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
    QTest::qWait(500);
    EXPECT_TRUE(panel.isShown());
    EXPECT_TRUE(panel.view().window()->isVisible());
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
