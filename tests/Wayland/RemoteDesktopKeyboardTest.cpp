#include "Platform/Wayland/RemoteDesktopKeyboard.h"

#include "FakeDesktopPortal.h"
#include "Platform/Fake/FakeDesktopInput.h"
#include "Platform/Fake/FakePasteKeystrokePoster.h"
#include "Platform/FakeX11/FakeActiveWindowTracker.h"
#include "Platform/ModifierKeyMapping.h"
#include "Platform/UserDefaults.h"
#include "Platform/Wayland/EvdevKeyEventSource.h"
#include "Platform/Wayland/PortalKeyboardDesktopInput.h"
#include "Platform/Wayland/PortalSessionProbe.h"
#include "Platform/Wayland/RemoteDesktopVirtualKeyboard.h"
#include "Platform/Wayland/VirtualKeyboardPasteKeystrokePoster.h"
#include "Services/Paste/KeystrokePasteCommandInvoker.h"

#include <QDBusConnection>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/input.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kRemoteDesktopWaitMs = 20000;
using Key = FakeDesktopPortal::Key;
using RemoteState = RemoteDesktopKeyboard::State;

// A key going down or up as a keyboard's evdev device reports it.
QByteArray evdevKey(quint16 code, int value)
{
    input_event events[2]{};
    events[0].type = EV_KEY;
    events[0].code = code;
    events[0].value = value;
    events[1].type = EV_SYN;
    events[1].code = SYN_REPORT;
    return QByteArray(reinterpret_cast<const char*>(events), sizeof(events));
}

// The keyboards' devices as the push-to-talk key's source reads them, counting how often it was
// asked which modifier keys are held.
class CountingDevices : public EvdevKeyEventSource
{
public:
    using EvdevKeyEventSource::EvdevKeyEventSource;

    std::optional<quint32> heldModifiers() const override
    {
        ++looks;
        return EvdevKeyEventSource::heldModifiers();
    }

    mutable int looks = 0;
};

const QHash<QString, uint> kRemoteDesktopPortal{{QStringLiteral("org.freedesktop.portal.RemoteDesktop"), 2}};

class RemoteDesktopKeyboardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!QDBusConnection::sessionBus().isConnected()) {
            GTEST_SKIP() << "no D-Bus session bus";
        }
        ASSERT_TRUE(folder.isValid());
        portal = std::make_unique<FakeDesktopPortal>(kRemoteDesktopPortal);
        ASSERT_TRUE(portal->isRegistered()) << "another desktop portal holds the name on this bus";
    }

    std::unique_ptr<RemoteDesktopKeyboard> startedKeyboard()
    {
        auto keyboard = std::make_unique<RemoteDesktopKeyboard>(QDBusConnection::sessionBus(), defaults);
        keyboard->start();
        EXPECT_TRUE(reaches(*keyboard, RemoteState::Started));
        return keyboard;
    }

    static bool reaches(const RemoteDesktopKeyboard& keyboard, RemoteState state)
    {
        return QTest::qWaitFor([&] { return keyboard.state() == state; }, kRemoteDesktopWaitMs);
    }

    bool keysArrive(qsizetype count)
    {
        return QTest::qWaitFor([&] { return portal->keys().size() >= count; }, kRemoteDesktopWaitMs);
    }

    QTemporaryDir folder;
    UserDefaults defaults{folder.filePath(QStringLiteral("Kestro.conf"))};
    std::unique_ptr<FakeDesktopPortal> portal;
};

TEST_F(RemoteDesktopKeyboardTest, TheUserIsAskedOnceAndTheRestoreTokenServesTheNextStart)
{
    {
        const auto first = startedKeyboard();
        const QVariantMap asked = portal->selectDevicesCalls().value(0);
        EXPECT_EQ(asked.value(QStringLiteral("types")).toUInt(), 1u);
        EXPECT_EQ(asked.value(QStringLiteral("persist_mode")).toUInt(), 2u);
        EXPECT_FALSE(asked.contains(QStringLiteral("restore_token")));
        EXPECT_EQ(defaults.stringValue(QLatin1String(RemoteDesktopKeyboard::kRestoreTokenKey)),
                  QStringLiteral("token-1"));
    }
    const auto second = startedKeyboard();
    ASSERT_EQ(portal->selectDevicesCalls().size(), 2);
    EXPECT_EQ(portal->selectDevicesCalls()[1].value(QStringLiteral("restore_token")).toString(),
              QStringLiteral("token-1"));
    EXPECT_EQ(defaults.stringValue(QLatin1String(RemoteDesktopKeyboard::kRestoreTokenKey)),
              QStringLiteral("token-2"));
}

TEST_F(RemoteDesktopKeyboardTest, ThePasteChordReachesTheDesktopByKeyCode)
{
    const auto keyboard = startedKeyboard();
    RemoteDesktopVirtualKeyboard keys(*keyboard);
    FakeActiveWindowTracker front;
    VirtualKeyboardPasteKeystrokePoster poster(keys, &front);
    ASSERT_TRUE(poster.isSyntheticInputAvailable());
    poster.postPaste();
    ASSERT_TRUE(keysArrive(4));
    const QList<Key> expected{{QStringLiteral("keycode"), 29, 1},
                              {QStringLiteral("keycode"), 47, 1},
                              {QStringLiteral("keycode"), 47, 0},
                              {QStringLiteral("keycode"), 29, 0}};
    EXPECT_EQ(portal->keys(), expected);

    // A terminal in front, known from the accessibility bus, pastes with Control+Shift+V.
    ActiveWindowInfo terminal;
    terminal.pid = 4200;
    terminal.wmClassName = QStringLiteral("Konsole");
    front.setActiveWindow(terminal);
    poster.postPaste();
    ASSERT_TRUE(keysArrive(10));
    const QList<Key> shifted{{QStringLiteral("keycode"), 29, 1}, {QStringLiteral("keycode"), 42, 1},
                             {QStringLiteral("keycode"), 47, 1}, {QStringLiteral("keycode"), 47, 0},
                             {QStringLiteral("keycode"), 42, 0}, {QStringLiteral("keycode"), 29, 0}};
    EXPECT_EQ(portal->keys().mid(4), shifted);
}

// The portal handles every call on a thread of its own: keys in flight together may reach the
// desktop in either order, and a release overtaken by its press leaves the key down, which the
// desktop then repeats. A key goes only once the portal has answered the one before, whatever the
// answer.
TEST_F(RemoteDesktopKeyboardTest, AKeyGoesOnlyOnceThePortalHasAnsweredTheOneBefore)
{
    const auto keyboard = startedKeyboard();
    portal->holdKeyAnswers();
    RemoteDesktopVirtualKeyboard keys(*keyboard);
    FakeActiveWindowTracker front;
    VirtualKeyboardPasteKeystrokePoster poster(keys, &front);
    poster.postPaste();
    const QList<Key> chord{{QStringLiteral("keycode"), 29, 1},
                           {QStringLiteral("keycode"), 47, 1},
                           {QStringLiteral("keycode"), 47, 0},
                           {QStringLiteral("keycode"), 29, 0}};
    for (qsizetype sent = 1; sent <= chord.size(); ++sent) {
        SCOPED_TRACE(sent);
        ASSERT_TRUE(keysArrive(sent));
        // A key sent before this call would have reached the portal before its answer.
        PortalSessionProbe::portalVersion(QDBusConnection::sessionBus(),
                                          QStringLiteral("org.freedesktop.portal.RemoteDesktop"));
        EXPECT_EQ(portal->keys(), chord.mid(0, sent));
        // The first key is turned down: the ones after it still go.
        portal->answerHeldKey(sent == 1);
    }
}

TEST_F(RemoteDesktopKeyboardTest, TypedTextReachesTheDesktopAsKeysymsInAnyLayout)
{
    const auto keyboard = startedKeyboard();
    FakeDesktopInput x11;
    PortalKeyboardDesktopInput input(*keyboard, x11);
    const QString text = QStringLiteral("Да, é\n😀");
    QString typed;
    for (qsizetype at = 0; at < text.size();) {
        const qsizetype taken = input.mapKeys(QStringView(text).mid(at));
        ASSERT_GT(taken, 0);
        input.typeMapped();
        input.unmapKeys();
        at += taken;
    }
    const QList<uint> characters = text.toUcs4();
    ASSERT_TRUE(keysArrive(characters.size() * 2));
    const QList<Key> keys = portal->keys();
    const qint32 expected[] = {0x1000414, 0x1000430, ',', ' ', 0xe9, 0xff0d, 0x101f600};
    ASSERT_EQ(keys.size(), qsizetype(std::size(expected) * 2));
    for (qsizetype i = 0; i < keys.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(keys[i].kind, QStringLiteral("keysym"));
        EXPECT_EQ(keys[i].key, expected[i / 2]);
        EXPECT_EQ(keys[i].state, i % 2 == 0 ? 1u : 0u);
    }
    EXPECT_TRUE(x11.events.isEmpty());
}

// After a push-to-talk combination the user may still hold its Control and Alt: the desktop reads
// the portal's keys together with them (Ctrl+Alt+V), and drops a release of a key the portal's
// keyboard never pressed. The paste chord, and the companion's keys, wait until the keyboards'
// devices show them up, and the chord then goes alone.
TEST_F(RemoteDesktopKeyboardTest, ThePasteChordWaitsUntilTheUserLetsGoOfTheModifiers)
{
    const auto keyboard = startedKeyboard();
    QTemporaryDir devices;
    ASSERT_TRUE(devices.isValid());
    const QByteArray path = QFile::encodeName(devices.filePath(QStringLiteral("event3")));
    ASSERT_EQ(::mkfifo(path.constData(), 0600), 0);
    const int device = ::open(path.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(device, 0);
    const auto press = [device](const QByteArray& bytes) {
        ASSERT_EQ(::write(device, bytes.constData(), size_t(bytes.size())), bytes.size());
    };
    CountingDevices userKeys(devices.path(), [](int) { return true; });
    ASSERT_TRUE(userKeys.acquire());
    press(evdevKey(ModifierKeyMapping::kLeftCtrl, 1) + evdevKey(ModifierKeyMapping::kLeftAlt, 1));
    constexpr quint32 held = ModifierKeyMapping::kControlFlag | ModifierKeyMapping::kAltFlag;
    ASSERT_TRUE(QTest::qWaitFor([&] { return userKeys.heldModifiers() == held; }, kRemoteDesktopWaitMs));

    RemoteDesktopVirtualKeyboard keys(*keyboard);
    FakeActiveWindowTracker front;
    VirtualKeyboardPasteKeystrokePoster poster(keys, &front, nullptr, &userKeys);
    FakeDesktopInput x11;
    PortalKeyboardDesktopInput input(*keyboard, x11, &front, &userKeys);
    EXPECT_EQ(input.heldModifiers(), HeldModifiers::Held);
    KeystrokePasteCommandInvoker invoker(poster);
    const int looksBefore = userKeys.looks;
    invoker.invokeSyntheticPaste();
    ASSERT_TRUE(QTest::qWaitFor([&] { return userKeys.looks >= looksBefore + 5; }, kRemoteDesktopWaitMs));
    // Keys sent before this call would have reached the portal before its answer.
    PortalSessionProbe::portalVersion(QDBusConnection::sessionBus(),
                                      QStringLiteral("org.freedesktop.portal.RemoteDesktop"));
    EXPECT_TRUE(portal->keys().isEmpty()) << "no key while Control and Alt are down";

    press(evdevKey(ModifierKeyMapping::kLeftAlt, 0) + evdevKey(ModifierKeyMapping::kLeftCtrl, 0));
    ASSERT_TRUE(keysArrive(4));
    const QList<Key> chord{{QStringLiteral("keycode"), 29, 1},
                           {QStringLiteral("keycode"), 47, 1},
                           {QStringLiteral("keycode"), 47, 0},
                           {QStringLiteral("keycode"), 29, 0}};
    PortalSessionProbe::portalVersion(QDBusConnection::sessionBus(),
                                      QStringLiteral("org.freedesktop.portal.RemoteDesktop"));
    EXPECT_EQ(portal->keys(), chord);
    EXPECT_EQ(input.heldModifiers(), HeldModifiers::None);
    userKeys.release();
    ::close(device);
}

// The companion's checks that an application is in front see native windows through the tracker,
// and the X server's window where the tracker names none.
TEST_F(RemoteDesktopKeyboardTest, TheProcessInFrontIsTheTrackersElseTheXServers)
{
    const auto keyboard = startedKeyboard();
    FakeDesktopInput x11;
    x11.active = 10;
    FakeActiveWindowTracker front;
    PortalKeyboardDesktopInput input(*keyboard, x11, &front);
    EXPECT_EQ(input.activeProcess(), 10);
    ActiveWindowInfo native;
    native.pid = 20;
    front.setActiveWindow(native);
    EXPECT_EQ(input.activeProcess(), 20);
}

TEST_F(RemoteDesktopKeyboardTest, ARefusalOrAPortalThatGoesSendsNothingAndSaysSo)
{
    portal->answer(QStringLiteral("Start"), 1);
    RemoteDesktopKeyboard refused(QDBusConnection::sessionBus(), defaults);
    refused.start();
    ASSERT_TRUE(reaches(refused, RemoteState::Refused));
    RemoteDesktopVirtualKeyboard refusedKeys(refused);
    VirtualKeyboardPasteKeystrokePoster poster(refusedKeys);
    EXPECT_FALSE(poster.isSyntheticInputAvailable());
    EXPECT_FALSE(defaults.contains(QLatin1String(RemoteDesktopKeyboard::kRestoreTokenKey)));
    auto xWayland = std::make_unique<FakePasteKeystrokePoster>();
    const FakePasteKeystrokePoster& xWaylandPoster = *xWayland;
    VirtualKeyboardPasteKeystrokePoster withFallback(refusedKeys, nullptr, std::move(xWayland));
    EXPECT_TRUE(withFallback.isSyntheticInputAvailable());
    withFallback.postPaste();
    EXPECT_EQ(xWaylandPoster.pastes, 1);

    const auto keyboard = startedKeyboard();
    portal->vanish();
    ASSERT_TRUE(reaches(*keyboard, RemoteState::Unavailable));
    RemoteDesktopVirtualKeyboard goneKeys(*keyboard);
    VirtualKeyboardPasteKeystrokePoster gone(goneKeys);
    EXPECT_FALSE(gone.isSyntheticInputAvailable());
    gone.postPaste();
    poster.postPaste();
    ASSERT_TRUE(portal->reappear());
    // Keys sent before this call would have reached the portal before its answer.
    EXPECT_EQ(PortalSessionProbe::portalVersion(QDBusConnection::sessionBus(),
                                                QStringLiteral("org.freedesktop.portal.RemoteDesktop")),
              2u);
    EXPECT_TRUE(portal->keys().isEmpty());
}

// The desktop may end the session later (the user stops the sharing, the compositor closes it): the
// keyboard says so, and the paste goes to XWayland's windows instead of a session that takes no key.
TEST_F(RemoteDesktopKeyboardTest, ASessionTheDesktopClosesEndsTheKeyboard)
{
    const auto keyboard = startedKeyboard();
    QSignalSpy changed(keyboard.get(), &RemoteDesktopKeyboard::stateChanged);
    portal->closeSession();
    ASSERT_TRUE(reaches(*keyboard, RemoteState::Unavailable));
    EXPECT_EQ(changed.size(), 1);
    RemoteDesktopVirtualKeyboard keys(*keyboard);
    auto xWayland = std::make_unique<FakePasteKeystrokePoster>();
    const FakePasteKeystrokePoster& xWaylandPoster = *xWayland;
    VirtualKeyboardPasteKeystrokePoster poster(keys, nullptr, std::move(xWayland));
    poster.postPaste();
    EXPECT_EQ(xWaylandPoster.pastes, 1);
    // Keys sent before this call would have reached the portal before its answer.
    EXPECT_EQ(PortalSessionProbe::portalVersion(QDBusConnection::sessionBus(),
                                                QStringLiteral("org.freedesktop.portal.RemoteDesktop")),
              2u);
    EXPECT_TRUE(portal->keys().isEmpty());
}

} // namespace
