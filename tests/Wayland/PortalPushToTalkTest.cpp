#include "Platform/Wayland/PortalShortcutKeySource.h"

#include "FakeDesktopPortal.h"
#include "Services/System/GlobalHotkeyMonitor.h"

#include <QDBusConnection>
#include <QTest>

#include <gtest/gtest.h>

namespace {

constexpr int kPushToTalkWaitMs = 20000;
constexpr quint16 kRightCtrl = 97;

// The push-to-talk monitor the dictation road arms, over the portal's key source and the fake
// desktop: the desktop's Activated and Deactivated start and end a hold, three times in a row.
TEST(PortalPushToTalkTest, TheDesktopsShortcutHoldsAndReleasesThePushToTalkKey)
{
    if (!QDBusConnection::sessionBus().isConnected()) {
        GTEST_SKIP() << "no D-Bus session bus";
    }
    FakeDesktopPortal portal({{QStringLiteral("org.freedesktop.portal.GlobalShortcuts"), 1}});
    ASSERT_TRUE(portal.isRegistered());
    PortalShortcutKeySource source(QDBusConnection::sessionBus());
    const QString id = QStringLiteral("push-to-talk-%1").arg(kRightCtrl);
    source.setShortcuts({{id, QStringLiteral("Диктовка"), kRightCtrl, 0}});
    GlobalHotkeyMonitor monitor(source);
    int downs = 0;
    int ups = 0;
    // A modifier key, as the push-to-talk key of a Wayland desktop usually is.
    monitor.start(
        kRightCtrl, true, {}, [&] { ++downs; }, [&] { ++ups; });
    // As the wizard's key step asks for the key the user chose.
    source.bind();
    ASSERT_TRUE(QTest::qWaitFor([&] { return source.state() == PortalShortcutKeySource::State::Bound; },
                                kPushToTalkWaitMs));
    for (int hold = 1; hold <= 3; ++hold) {
        SCOPED_TRACE(hold);
        portal.activate(id);
        ASSERT_TRUE(QTest::qWaitFor([&] { return downs == hold; }, kPushToTalkWaitMs));
        EXPECT_EQ(ups, hold - 1);
        portal.deactivate(id);
        ASSERT_TRUE(QTest::qWaitFor([&] { return ups == hold; }, kPushToTalkWaitMs));
    }
    monitor.stop();
}

} // namespace
