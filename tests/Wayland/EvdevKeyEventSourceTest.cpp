#include "Platform/Wayland/EvdevKeyEventSource.h"

#include "Platform/ModifierKeyMapping.h"

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/input.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kEvdevWaitMs = 20000;
constexpr quint16 kCtrlKey = ModifierKeyMapping::kLeftCtrl;
constexpr quint16 kSpaceKey = KEY_SPACE;

input_event record(quint16 type, quint16 code, int value)
{
    input_event event{};
    event.type = type;
    event.code = code;
    event.value = value;
    return event;
}

// A key as a keyboard reports it: the key event, then the end of the report.
QByteArray key(quint16 code, int value)
{
    const input_event events[] = {record(EV_MSC, MSC_SCAN, 0x39), record(EV_KEY, code, value),
                                  record(EV_SYN, SYN_REPORT, 0)};
    return QByteArray(reinterpret_cast<const char*>(events), sizeof(events));
}

// Named pipes stand in for the evdev devices of a folder; the test writes recorded input events in.
class EvdevKeyEventSourceTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    void TearDown() override
    {
        for (const int fd : std::as_const(writers)) {
            ::close(fd);
        }
    }

    // The pipe is held open for writing from here, so the device counts as present until closed.
    int plugIn(const char* name)
    {
        const QByteArray path = QFile::encodeName(folder.filePath(QLatin1String(name)));
        EXPECT_EQ(::mkfifo(path.constData(), 0600), 0);
        const int fd = ::open(path.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        EXPECT_GE(fd, 0);
        writers.insert(name, fd);
        return fd;
    }

    void unplug(const char* name) { ::close(writers.take(name)); }

    static void write(int fd, const QByteArray& bytes)
    {
        ASSERT_EQ(::write(fd, bytes.constData(), bytes.size()), bytes.size());
    }

    std::unique_ptr<EvdevKeyEventSource> makeSource()
    {
        auto source = std::make_unique<EvdevKeyEventSource>(folder.path(), [](int) { return true; });
        QObject::connect(source.get(), &KeyEventSource::keyEvent, source.get(),
                         [this](const KeyEvent& event) { events.append(event); });
        return source;
    }

    bool eventsArrive(qsizetype count)
    {
        return QTest::qWaitFor([&] { return events.size() >= count; }, kEvdevWaitMs);
    }

    QTemporaryDir folder;
    QHash<QString, int> writers;
    QList<KeyEvent> events;
};

TEST_F(EvdevKeyEventSourceTest, ReportsPressesRepeatsAndReleasesWithTheModifiersHeld)
{
    const int keyboard = plugIn("event3");
    const auto source = makeSource();
    ASSERT_TRUE(source->acquire());

    write(keyboard,
          key(kCtrlKey, 1) + key(kSpaceKey, 1) + key(kSpaceKey, 2) + key(kSpaceKey, 0) + key(kCtrlKey, 0));
    ASSERT_TRUE(eventsArrive(5));
    ASSERT_EQ(events.size(), 5);
    const struct
    {
        quint16 keyCode;
        bool pressed;
        bool repeat;
        quint32 held;
    } expected[] = {
        {kCtrlKey, true, false, 0},
        {kSpaceKey, true, false, ModifierKeyMapping::kControlFlag},
        {kSpaceKey, true, true, ModifierKeyMapping::kControlFlag},
        {kSpaceKey, false, false, ModifierKeyMapping::kControlFlag},
        {kCtrlKey, false, false, ModifierKeyMapping::kControlFlag},
    };
    for (qsizetype i = 0; i < events.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(events[i].keyCode, expected[i].keyCode);
        EXPECT_EQ(events[i].pressed, expected[i].pressed);
        EXPECT_EQ(events[i].autoRepeat, expected[i].repeat);
        EXPECT_EQ(events[i].heldModifiers, expected[i].held);
    }
    source->release();
}

TEST_F(EvdevKeyEventSourceTest, AnEventCutAcrossTwoReadsIsReadWhole)
{
    const int keyboard = plugIn("event0");
    const auto source = makeSource();
    source->acquire();
    const QByteArray press = key(kSpaceKey, 1);
    write(keyboard, press.left(30));
    QTest::qWait(0);
    write(keyboard, press.mid(30));
    ASSERT_TRUE(eventsArrive(1));
    EXPECT_EQ(events[0].keyCode, kSpaceKey);
    EXPECT_TRUE(events[0].pressed);
    source->release();
}

TEST_F(EvdevKeyEventSourceTest, AKeyboardThatGoesAwayReleasesItsKeysAndTheOthersGoOn)
{
    const int first = plugIn("event1");
    const int second = plugIn("event2");
    const auto source = makeSource();
    source->acquire();
    ASSERT_EQ(source->devices().size(), 2);

    write(first, key(kSpaceKey, 1));
    ASSERT_TRUE(eventsArrive(1));
    unplug("event1");
    ASSERT_TRUE(eventsArrive(2));
    EXPECT_EQ(events[1].keyCode, kSpaceKey);
    EXPECT_FALSE(events[1].pressed);
    EXPECT_EQ(source->devices(), QStringList{folder.filePath(QStringLiteral("event2"))});

    write(second, key(KEY_A, 1));
    ASSERT_TRUE(eventsArrive(3));
    EXPECT_EQ(events[2].keyCode, KEY_A);
    EXPECT_FALSE(events[2].autoRepeat);
    source->release();
}

TEST_F(EvdevKeyEventSourceTest, AKeyboardPluggedInLaterIsRead)
{
    plugIn("event0");
    const auto source = makeSource();
    source->acquire();
    const int later = plugIn("event9");
    ASSERT_TRUE(QTest::qWaitFor([&] { return source->devices().size() == 2; }, kEvdevWaitMs));
    write(later, key(kSpaceKey, 1));
    ASSERT_TRUE(eventsArrive(1));
    EXPECT_TRUE(events[0].pressed);
    source->release();
}

// The modifier keys the user holds now are those down on any keyboard read: a push-to-talk
// combination's Control on one keyboard and AltGr on another, up again one by one or with their
// keyboard unplugged; nothing can be told while the source does not listen.
TEST_F(EvdevKeyEventSourceTest, TheModifiersHeldNowAreThoseDownOnAnyKeyboard)
{
    const int first = plugIn("event1");
    const int second = plugIn("event2");
    const auto source = makeSource();
    EXPECT_EQ(source->heldModifiers(), std::nullopt);
    ASSERT_TRUE(source->acquire());
    EXPECT_EQ(source->heldModifiers(), 0u);

    write(first, key(kCtrlKey, 1) + key(kSpaceKey, 1));
    ASSERT_TRUE(eventsArrive(2));
    EXPECT_EQ(source->heldModifiers(), ModifierKeyMapping::kControlFlag) << "Space is no modifier";
    write(second, key(ModifierKeyMapping::kRightAlt, 1));
    ASSERT_TRUE(eventsArrive(3));
    EXPECT_EQ(source->heldModifiers(), ModifierKeyMapping::kControlFlag | ModifierKeyMapping::kAltFlag);
    write(first, key(kSpaceKey, 0) + key(kCtrlKey, 0));
    ASSERT_TRUE(eventsArrive(5));
    EXPECT_EQ(source->heldModifiers(), ModifierKeyMapping::kAltFlag);
    unplug("event2");
    ASSERT_TRUE(eventsArrive(6));
    EXPECT_EQ(source->heldModifiers(), 0u);

    write(first, key(ModifierKeyMapping::kLeftShift, 1));
    ASSERT_TRUE(eventsArrive(7));
    source->release();
    EXPECT_EQ(source->heldModifiers(), std::nullopt);
}

TEST_F(EvdevKeyEventSourceTest, WithoutAReadableKeyboardNothingIsListenedTo)
{
    const auto source = std::make_unique<EvdevKeyEventSource>(folder.path(), [](int) { return false; });
    plugIn("event0");
    EXPECT_FALSE(source->acquire());
    EXPECT_TRUE(source->devices().isEmpty());
    source->release();
}

} // namespace
