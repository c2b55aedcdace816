#include "App/SessionKeySource.h"

#include "FakeDesktopPortal.h"
#include "Platform/FakeX11/FakeSessionProbe.h"
#include "Platform/ShortcutBinding.h"
#include "Platform/UserDefaults.h"
#include "Platform/Wayland/PortalSessionProbe.h"
#include "PreviewSupport/Main/PreviewLaunchAtLogin.h"
#include "Services/Preferences/SettingsViewModel.h"

#include <QDBusConnection>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

// A user coming back to the application on a Wayland desktop that holds none of its shortcuts (a
// new login, a reinstall, a profile set up in an X11 session, another machine's settings): the
// application's own key source, preferences and binding over the tests' desktop portal.
namespace ReturningUserOnWayland {

namespace {

constexpr int kWaitMs = 20000;
constexpr quint16 kRightCtrl = 97;
const QString kPushToTalk = QStringLiteral("push-to-talk-97");

// One start of the application over the profile, as the composition root makes it: the session's
// key source following the preferences, the binding the wizard and the settings use, and the binding
// asked for once the first window is up.
struct Start
{
    explicit Start(UserDefaults& defaults)
    {
        auto display = std::make_unique<FakeSessionProbe>();
        display->capabilities = FakeSessionProbe::x11Session();
        display->capabilities.sessionType = SessionCapabilities::SessionType::Wayland;
        probe = std::make_unique<PortalSessionProbe>(std::move(display), QDBusConnection::sessionBus(),
                                                     QStringLiteral("io.kestro.Kestro"),
                                                     QStringLiteral("/nowhere"));
        settings = std::make_unique<SettingsViewModel>(defaults, launchAtLogin);
        keys = SessionKeySource::make(*probe, nullptr, defaults);
        SessionKeySource::followPreferences(*keys, *settings, *probe);
        binding = SessionKeySource::binding(*keys);
        if (binding) {
            SessionKeySource::bindForCompletedSetup(*keys, *settings);
        }
    }

    bool reaches(ShortcutBinding::State state) const
    {
        return QTest::qWaitFor([&] { return binding->state() == state; }, kWaitMs);
    }

    PreviewLaunchAtLogin launchAtLogin;
    std::unique_ptr<PortalSessionProbe> probe;
    std::unique_ptr<SettingsViewModel> settings;
    std::unique_ptr<KeyEventSource> keys;
    std::unique_ptr<ShortcutBinding> binding;
};

class ReturningUserKeyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!QDBusConnection::sessionBus().isConnected()) {
            GTEST_SKIP() << "no D-Bus session bus";
        }
        m_portal = std::make_unique<FakeDesktopPortal>(
            QHash<QString, uint>{{QStringLiteral("org.freedesktop.portal.GlobalShortcuts"), 1}});
        ASSERT_TRUE(m_portal->isRegistered()) << "another desktop portal holds the name on this bus";
    }

    // A profile whose setup chose Right Ctrl, completed or not.
    void setUpProfile(bool complete)
    {
        PreviewLaunchAtLogin launchAtLogin;
        SettingsViewModel settings(m_defaults, launchAtLogin);
        settings.setPushToTalkKeyCode(kRightCtrl);
        if (complete) {
            settings.completeSetup();
        }
    }

    QTemporaryDir m_dir;
    UserDefaults m_defaults{m_dir.filePath(QStringLiteral("Kestro.conf"))};
    std::unique_ptr<FakeDesktopPortal> m_portal;
};

} // namespace

TEST_F(ReturningUserKeyTest, ACompletedProfileHasItsKeysBoundAtStartAndThePushToTalkKeyDictates)
{
    setUpProfile(true);
    Start start(m_defaults);
    ASSERT_NE(start.binding, nullptr);
    ASSERT_TRUE(start.reaches(ShortcutBinding::State::Bound));
    ASSERT_EQ(m_portal->bindCalls().size(), 1) << "the desktop's dialog, shown once";
    const QList<FakeDesktopPortal::Shortcut> asked = m_portal->bindCalls().first();
    QStringList ids;
    for (const FakeDesktopPortal::Shortcut& shortcut : asked) {
        ids.append(shortcut.id);
    }
    EXPECT_EQ(ids, (QStringList{kPushToTalk, QStringLiteral("companion")}));
    EXPECT_EQ(asked.first().preferredTrigger, QStringLiteral("Control_R"));

    QList<KeyEvent> events;
    QObject::connect(start.keys.get(), &KeyEventSource::keyEvent,
                     [&events](const KeyEvent& event) { events.append(event); });
    start.keys->acquire();
    m_portal->activate(kPushToTalk);
    m_portal->deactivate(kPushToTalk);
    ASSERT_TRUE(QTest::qWaitFor([&] { return events.size() == 2; }, kWaitMs));
    EXPECT_EQ(events[0].keyCode, kRightCtrl);
    EXPECT_TRUE(events[0].pressed);
    EXPECT_FALSE(events[1].pressed);
    start.keys->release();
}

// A profile still in its setup is bound by the wizard's key step, not at the start.
TEST_F(ReturningUserKeyTest, AProfileWhoseSetupIsNotCompleteIsNotAskedAtStart)
{
    setUpProfile(false);
    Start start(m_defaults);
    ASSERT_TRUE(start.reaches(ShortcutBinding::State::Unbound));
    EXPECT_TRUE(m_portal->bindCalls().isEmpty());
}

// The desktop's dialog declined: the key is unbound and says so, the next start does not ask again,
// and the button that binds it (the binding's bind()) asks the desktop once more.
TEST_F(ReturningUserKeyTest, ARefusedBindingStaysUnboundUntilTheUserAsksAgain)
{
    setUpProfile(true);
    m_portal->answer(QStringLiteral("BindShortcuts"), 1);
    {
        Start start(m_defaults);
        ASSERT_TRUE(start.reaches(ShortcutBinding::State::Refused));
        EXPECT_TRUE(start.probe->probe().globalShortcutsDeclined);
    }
    ASSERT_EQ(m_portal->bindCalls().size(), 1);

    Start next(m_defaults);
    ASSERT_TRUE(next.reaches(ShortcutBinding::State::Unbound));
    EXPECT_EQ(m_portal->bindCalls().size(), 1) << "a declined dialog is not shown again at the start";
    EXPECT_TRUE(next.probe->probe().globalShortcutsUnbound);

    next.binding->bind();
    ASSERT_TRUE(next.reaches(ShortcutBinding::State::Bound));
    EXPECT_EQ(m_portal->bindCalls().size(), 2);
}

} // namespace ReturningUserOnWayland
