#include "Features/Indicator/OverlayWindowController.h"

#include "Platform/UserDefaults.h"
#include "X11FocusProbe.h"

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
    for (const OverlayState& state : states) {
        model.setState(state);
        ASSERT_TRUE(QTest::qWaitFor([&] { return controller.capsulePanel().panel().isVisible(); }, 5000));
        if (state.is(OverlayState::Kind::Transcribing) || state.is(OverlayState::Kind::Error)) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return controller.textPanel().panel().isVisible(); }, 5000));
        }
        ASSERT_TRUE(QTest::qWaitForWindowExposed(controller.capsulePanel().panel().windowHandle()));
        X11FocusProbe::sync();

        EXPECT_EQ(X11FocusProbe::focusedWindow(), client.winId()) << "state kind " << int(state.kind());
        EXPECT_FALSE(controller.capsulePanel().panel().isActiveWindow());
        EXPECT_FALSE(controller.textPanel().panel().isActiveWindow());
    }

    controller.showAgentPicker([] {
        auto* card = new QWidget;
        auto* layout = new QVBoxLayout(card);
        layout->addWidget(new QPushButton(QStringLiteral("Начать")));
        return card;
    });
    const OverlayPanel& picker = controller.agentPickerPanel()->panel();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(picker.windowHandle()));
    X11FocusProbe::sync();
    EXPECT_EQ(X11FocusProbe::focusedWindow(), client.winId()) << "agent picker";
    EXPECT_FALSE(picker.isActiveWindow());
}
