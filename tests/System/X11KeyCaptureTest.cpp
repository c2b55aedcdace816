/*
 * Types keys through XTest into a focused Qt window and checks that KeyCaptureView records them
 * while a line edit in the same window holds the focus. It needs Qt's xcb platform, as XTest keys
 * reach only windows of the X server.
 */
#include "Shared/Components/System/KeyCaptureView.h"

#include "Platform/ModifierKeyMapping.h"
#include "XTestDisplay.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

constexpr int kWaitMs = 10000;

// A real key typed on the X server reaches the focused window of this application and is
// captured there with its Linux key code.
TEST(X11KeyCaptureTest, RecordsAKeyTypedOnTheKeyboard)
{
    XTestDisplay x;
    if (qEnvironmentVariableIsEmpty("DISPLAY") || !x.isUsable() ||
        QGuiApplication::platformName() != QLatin1String("xcb")) {
        GTEST_SKIP() << "needs an X server with XTest (run under xvfb-run -a)";
    }
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* field = new QLineEdit;
    layout->addWidget(field);
    // The window owns both widgets, this one as its parent and the field through the layout.
    auto* capture = new KeyCaptureView(&window);
    window.show();
    window.activateWindow();
    field->setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, kWaitMs));

    capture->setCapturing(true);
    x.tap(ModifierKeyMapping::kRightCtrl);
    // Capturing ends by itself after one key, so it is switched on again before the next.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !capture->isCapturing(); }, kWaitMs));
    EXPECT_EQ(capture->keyCode(), ModifierKeyMapping::kRightCtrl);
    EXPECT_TRUE(capture->usesFlagsChanged());

    capture->setCapturing(true);
    x.tap(57);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !capture->isCapturing(); }, kWaitMs));
    EXPECT_EQ(capture->keyCode(), 57);
    EXPECT_FALSE(capture->usesFlagsChanged());
    EXPECT_EQ(capture->lastEventInfo(), QStringLiteral("keyDown keyCode=57"));
    // Key 57 is Space, which would have left a blank in the focused field had the capture let it
    // through.
    EXPECT_EQ(field->text(), QString());
}

} // namespace
