#include "Platform/X11/X11KeyEventSource.h"

#include "XTestDisplay.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

constexpr quint16 kCapsLock = 58;
constexpr quint16 kSpace = 57;

// Whether Caps Lock is engaged comes with every key press the X server's keyboard reports.
TEST(X11CapsLockTest, APressSaysWhetherCapsLockIsEngaged)
{
    XTestDisplay x;
    if (qEnvironmentVariableIsEmpty("DISPLAY") || !x.isUsable())
        GTEST_SKIP() << "needs an X server with XTest (run under xvfb-run -a)";
    X11KeyEventSource source;
    QList<KeyEvent> spaces;
    QObject::connect(&source, &KeyEventSource::keyEvent, [&](const KeyEvent& event) {
        if (event.keyCode == kSpace && event.pressed)
            spaces.append(event);
    });
    ASSERT_TRUE(source.acquire());
    // The state is read as each press is observed: one press at a time.
    for (int press = 1; press <= 3; ++press) {
        if (press > 1)
            x.tap(kCapsLock);
        x.tap(kSpace);
        ASSERT_TRUE(QTest::qWaitFor([&] { return spaces.size() == press; }, 10000));
    }
    EXPECT_FALSE(spaces[0].capsLock);
    EXPECT_TRUE(spaces[1].capsLock);
    EXPECT_FALSE(spaces[2].capsLock);
    source.release();
}

} // namespace
