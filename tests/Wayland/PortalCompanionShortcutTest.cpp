#include "Platform/ModifierKeyMapping.h"
#include "Platform/Wayland/PortalShortcutBinding.h"
#include "Platform/Wayland/PortalShortcutKeySource.h"

#include "FakeDesktopPortal.h"
#include "Services/System/GlobalHotkeyMonitor.h"
#include "Services/VoiceLayer/VoiceLayerHotkey.h"

#include <QDBusConnection>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

// The companion's shortcut over the desktop portal's key source, as the application shares that
// source: the binding the wizard and the settings use holds it from the start, the push-to-talk
// key's watch acquires it, and the shortcut installs at the first window. The portal reports only
// the keys the desktop bound, so the shortcut toggles once the desktop's binding is done.
namespace CompanionShortcutOverThePortal {

namespace {

constexpr int kWaitMs = 20000;
constexpr quint16 kRightCtrl = 97;
const QString kPushToTalk = QStringLiteral("push-to-talk-97");
const QString kCompanion = QStringLiteral("companion");

class PortalCompanionShortcutTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!QDBusConnection::sessionBus().isConnected()) {
            GTEST_SKIP() << "no D-Bus session bus";
        }
        portal = std::make_unique<FakeDesktopPortal>(
            QHash<QString, uint>{{QStringLiteral("org.freedesktop.portal.GlobalShortcuts"), 1}});
        ASSERT_TRUE(portal->isRegistered()) << "another desktop portal holds the name on this bus";
        source.setShortcuts({{kPushToTalk, QStringLiteral("Диктовка"), kRightCtrl, 0},
                             {kCompanion, QStringLiteral("Собеседник"), VoiceLayerHotkey::kSpaceKey,
                              ModifierKeyMapping::kControlFlag | ModifierKeyMapping::kAltFlag}});
        QObject::connect(&hotkey, &VoiceLayerHotkey::toggled, [this] { ++toggles; });
    }

    void TearDown() override { monitor.stop(); }

    void watchPushToTalk()
    {
        monitor.start(
            kRightCtrl, true, {}, [] {}, [] {});
    }

    bool reaches(const ShortcutBinding& binding, ShortcutBinding::State state)
    {
        return QTest::qWaitFor([&] { return binding.state() == state; }, kWaitMs);
    }

    // Control+Alt+Space as the desktop reports it: its shortcut pressed and released.
    bool shortcutToggles()
    {
        const int before = toggles;
        portal->activate(kCompanion);
        portal->deactivate(kCompanion);
        return QTest::qWaitFor([&] { return toggles > before; }, kWaitMs);
    }

    std::unique_ptr<FakeDesktopPortal> portal;
    PortalShortcutKeySource source{QDBusConnection::sessionBus()};
    GlobalHotkeyMonitor monitor{source};
    VoiceLayerHotkey hotkey{source, [] { return qint64(0); }};
    int toggles = 0;
};

// The source listens from the moment the desktop's session is made, before its keys are bound: the
// shortcut installs at the first window and its key arrives once the user has the desktop bind it.
TEST_F(PortalCompanionShortcutTest, AShortcutInstalledBeforeTheDesktopBindsItTogglesOnceBound)
{
    PortalShortcutBinding binding(source);
    watchPushToTalk();
    ASSERT_TRUE(reaches(binding, ShortcutBinding::State::Unbound));
    EXPECT_TRUE(hotkey.install());

    binding.bind();
    ASSERT_TRUE(reaches(binding, ShortcutBinding::State::Bound));
    EXPECT_TRUE(shortcutToggles());
}

// A portal that is not there at the start leaves the shortcut without keys. Once it is there, the
// push-to-talk key's watch started again (as after each paste) makes the shared source listen: the
// shortcut installs by itself, and toggles once the desktop has bound it.
TEST_F(PortalCompanionShortcutTest, AShortcutWithoutAPortalAtTheStartListensOnceThePortalIsThere)
{
    portal->vanish();
    PortalShortcutBinding binding(source);
    watchPushToTalk();
    EXPECT_EQ(binding.state(), ShortcutBinding::State::Unavailable);
    EXPECT_FALSE(hotkey.install());

    ASSERT_TRUE(portal->reappear());
    monitor.stop();
    watchPushToTalk();
    ASSERT_TRUE(reaches(binding, ShortcutBinding::State::Unbound));
    binding.bind();
    ASSERT_TRUE(reaches(binding, ShortcutBinding::State::Bound));
    EXPECT_TRUE(shortcutToggles());
}

} // namespace

} // namespace CompanionShortcutOverThePortal
