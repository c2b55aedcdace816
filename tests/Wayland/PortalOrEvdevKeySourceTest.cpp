/*
 * Checks which of two roads a key takes: the desktop portal's shortcut or the keyboard devices.
 * Each test builds a PortalOrEvdevKeySource from a real portal source and a device source that
 * reads a folder with one named pipe, then acquires it. The fake portal's behaviour drives the
 * portal's state, and readsDevices() shows whether the devices are in use as a result. Key events
 * from either road land in the fixture's list, so a test proves a road by feeding only that one.
 */
#include "Platform/Wayland/PortalOrEvdevKeySource.h"

#include "FakeDesktopPortal.h"
#include "Platform/Wayland/EvdevKeyEventSource.h"
#include "Platform/Wayland/PortalShortcutKeySource.h"

#include <QDBusConnection>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <utility>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/input.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kRoadWaitMs = 20000;
constexpr quint16 kSpaceCode = KEY_SPACE;
using State = PortalShortcutKeySource::State;

const PortalShortcut kHeldKey{QStringLiteral("push-to-talk"), QStringLiteral("Диктовка"), kSpaceCode, 0};

// A press of Space as a keyboard's evdev device reports it.
QByteArray spacePressed()
{
    // Zeroed, so the timestamps and the report's value stay 0; only the fields set below carry
    // meaning.
    input_event events[2]{};
    events[0].type = EV_KEY;
    events[0].code = kSpaceCode;
    // In evdev 1 is a press, 0 a release and 2 an automatic repeat.
    events[0].value = 1;
    // evdev groups events into packets, and SYN_REPORT ends one. Without it the press would be an
    // unfinished packet.
    events[1].type = EV_SYN;
    events[1].code = SYN_REPORT;
    return QByteArray(reinterpret_cast<const char*>(events), sizeof(events));
}

// The desktop's portal on the test bus, and a named pipe standing in for a keyboard's device.
class PortalOrEvdevKeySourceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!QDBusConnection::sessionBus().isConnected()) {
            GTEST_SKIP() << "no D-Bus session bus";
        }
        ASSERT_TRUE(folder.isValid());
        // Named in the kernel's eventN pattern for input devices.
        const QByteArray path = QFile::encodeName(folder.filePath(QStringLiteral("event3")));
        ASSERT_EQ(::mkfifo(path.constData(), 0600), 0);
        // Opened for both directions because Linux then opens a pipe without waiting for a peer;
        // write-only with O_NONBLOCK fails while nobody reads. It also keeps a writer present, so
        // the reader does not meet an end of file.
        keyboard = ::open(path.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(keyboard, 0);
    }

    void TearDown() override
    {
        // Still -1 when SetUp skipped or failed before the pipe was opened.
        if (keyboard >= 0) {
            ::close(keyboard);
        }
    }

    // The shortcuts are set before the portal source is moved into the combined one. The predicate
    // accepts whatever it is asked about, as a pipe could not pass for a real evdev device. The
    // source is also the connection's context, so recording stops when it is destroyed.
    std::unique_ptr<PortalOrEvdevKeySource> makeSource()
    {
        auto portal = std::make_unique<PortalShortcutKeySource>(QDBusConnection::sessionBus());
        portal->setShortcuts({kHeldKey});
        auto source = std::make_unique<PortalOrEvdevKeySource>(
            std::move(portal),
            std::make_unique<EvdevKeyEventSource>(folder.path(), [](int) { return true; }));
        QObject::connect(source.get(), &KeyEventSource::keyEvent, source.get(),
                         [this](const KeyEvent& event) { events.append(event); });
        return source;
    }

    void pressOnTheKeyboard() const
    {
        const QByteArray bytes = spacePressed();
        // Both events go out in one write, 48 bytes where input_event takes 24, and a short write
        // fails the check.
        ASSERT_EQ(::write(keyboard, bytes.constData(), size_t(bytes.size())), bytes.size());
    }

    bool eventsArrive(qsizetype count)
    {
        return QTest::qWaitFor([&] { return events.size() >= count; }, kRoadWaitMs);
    }

    QTemporaryDir folder;
    int keyboard = -1;
    QList<KeyEvent> events;
};

// KDE Plasma 5.27 grants the binding and binds nothing: the key comes from the devices.
TEST_F(PortalOrEvdevKeySourceTest, ADesktopThatBindsNothingLeavesTheKeyToTheDevices)
{
    FakeDesktopPortal desktop({{QStringLiteral("org.freedesktop.portal.GlobalShortcuts"), 1}});
    ASSERT_TRUE(desktop.isRegistered());
    desktop.bindNothing();
    const auto source = makeSource();
    ASSERT_TRUE(source->acquire());
    // The session exists but bind() has not been called, so the choice of road is still open.
    ASSERT_TRUE(QTest::qWaitFor([&] { return source->portal().state() == State::Unbound; }, kRoadWaitMs));
    EXPECT_FALSE(source->readsDevices()) << "the desktop may still bind the key";
    source->portal().bind();
    // Refusal is what opens the devices; the press is written only after that.
    ASSERT_TRUE(QTest::qWaitFor([&] { return source->portal().state() == State::Refused; }, kRoadWaitMs));
    EXPECT_TRUE(source->readsDevices());
    pressOnTheKeyboard();
    ASSERT_TRUE(eventsArrive(1));
    EXPECT_EQ(events[0].keyCode, kSpaceCode);
    EXPECT_TRUE(events[0].pressed);
    source->release();
    EXPECT_FALSE(source->readsDevices());
}

TEST_F(PortalOrEvdevKeySourceTest, ABoundShortcutIsTheOnlyRoad)
{
    FakeDesktopPortal desktop({{QStringLiteral("org.freedesktop.portal.GlobalShortcuts"), 1}});
    ASSERT_TRUE(desktop.isRegistered());
    const auto source = makeSource();
    source->acquire();
    source->portal().bind();
    ASSERT_TRUE(QTest::qWaitFor([&] { return source->portal().state() == State::Bound; }, kRoadWaitMs));
    EXPECT_FALSE(source->readsDevices());
    // Nothing is written to the pipe in this test, so the event can only have come through the
    // portal.
    desktop.activate(kHeldKey.id);
    ASSERT_TRUE(eventsArrive(1));
    // One activation without a deactivation gives one press, so a second event would mean the key
    // was reported twice.
    EXPECT_EQ(events.size(), 1);
    EXPECT_EQ(source->heldModifiers(), std::nullopt) << "the desktop's shortcuts show no other key";
    source->release();
}

// A desktop that leaves the session unanswered hands the key to the devices, and each retry of
// the portal keeps them read: a key held across a retry is released where it was pressed.
TEST_F(PortalOrEvdevKeySourceTest, RetriesOfAnUnansweredPortalKeepTheDevicesRead)
{
    FakeDesktopPortal desktop({{QStringLiteral("org.freedesktop.portal.GlobalShortcuts"), 1}});
    ASSERT_TRUE(desktop.isRegistered());
    desktop.neverAnswer(QStringLiteral("CreateSession"));
    const auto source = makeSource();
    // The four waits add up to 900 ms, so several retries fit into the 20 seconds the test allows.
    source->portal().setWaits({std::chrono::milliseconds(300), std::chrono::milliseconds(300),
                               std::chrono::milliseconds(100), std::chrono::milliseconds(200)});
    // Pairs each state with readsDevices() at the moment of the signal. Reading it after the wait
    // would show only the final value and miss a short gap during a retry.
    QList<std::pair<State, bool>> seen;
    QObject::connect(&source->portal(), &PortalShortcutKeySource::stateChanged, source.get(),
                     [&](State state) {
                         seen.append({state, source->readsDevices()});
                     });
    ASSERT_TRUE(source->acquire());
    // Two unanswered rounds are needed, because the retry under test lies between them.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return std::count(seen.cbegin(), seen.cend(), std::pair(State::Unanswered, true)) >= 2; },
        kRoadWaitMs));

    // States before the first give-up are left out, since the devices need not be read yet. With
    // (Binding, false), (Unanswered, true), (Binding, true), (Unanswered, true) the loop checks
    // the last three.
    const auto firstUnanswered = std::find(seen.cbegin(), seen.cend(), std::pair(State::Unanswered, true));
    for (auto it = firstUnanswered; it != seen.cend(); ++it) {
        EXPECT_TRUE(it->second) << "the devices were let go in the state " << int(it->first);
    }
    // Guards the loop above, which would also pass if no new binding attempt had been recorded.
    EXPECT_TRUE(std::any_of(firstUnanswered, seen.cend(), [](const auto& s) {
        return s.first == State::Binding;
    })) << "no retry was seen";
    source->release();
}

TEST_F(PortalOrEvdevKeySourceTest, WithoutAPortalTheDevicesAreRead)
{
    // No FakeDesktopPortal is created here, so nothing answers for the portal.
    const auto source = makeSource();
    ASSERT_TRUE(source->acquire());
    // Checked without a wait: the missing portal is known and the devices are open when acquire()
    // returns.
    EXPECT_EQ(source->portal().state(), State::Unavailable);
    EXPECT_TRUE(source->readsDevices());
    // Zero means that no modifier is held, while an empty value means that this cannot be known,
    // as after release() below.
    EXPECT_EQ(source->heldModifiers(), 0u) << "the devices show the keys held";
    pressOnTheKeyboard();
    ASSERT_TRUE(eventsArrive(1));
    source->release();
    EXPECT_EQ(source->heldModifiers(), std::nullopt);
}

} // namespace
