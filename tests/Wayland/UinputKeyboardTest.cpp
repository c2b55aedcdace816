/*
 * Replaces the kernel device with a pipe, or the whole keyboard with a recording fake, so that the
 * key events sent for the paste and copy chords can be compared with exact lists. The first tests
 * write through a real keyboard object and read the bytes back, or point its factory at unusable
 * paths. The later ones put the chord senders on the fake and switch it between open and closed.
 * The copy tests also set the window in front and count the calls to a fallback sender.
 */
#include "Platform/Wayland/UinputKeyboard.h"

#include "OpenDescriptors.h"
#include "Platform/Fake/FakeVirtualKeyboard.h"
#include "Platform/FakeX11/FakeActiveWindowTracker.h"
#include "Platform/Wayland/VirtualKeyboardCopyChordSender.h"
#include "Platform/Wayland/VirtualKeyboardPasteKeystrokePoster.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/input.h>
#include <unistd.h>

namespace {

struct Written
{
    quint16 type;
    quint16 code;
    qint32 value;

    // Lets EXPECT_EQ compare whole lists by type, code and value; the timestamp of input_event is
    // left out because it differs on every run.
    bool operator==(const Written&) const = default;
};

// The events a descriptor received, read from the other end of its pipe.
QList<Written> drain(int fd)
{
    QList<Written> events;
    input_event event{};
    // The write end is still open, so an empty pipe gives no end of file; O_NONBLOCK makes read
    // return -1 there, which ends the loop instead of hanging the test.
    while (::read(fd, &event, sizeof event) == ssize_t(sizeof event)) {
        events.append({event.type, event.code, event.value});
    }
    return events;
}

struct Pipe
{
    Pipe() { EXPECT_EQ(::pipe2(ends, O_NONBLOCK | O_CLOEXEC), 0); }
    // Closes the read end alone, since the write end is handed to the keyboard. Declare the pipe
    // before the keyboard, so that the keyboard is destroyed while its reader still exists.
    ~Pipe() { ::close(ends[0]); }
    int ends[2] = {-1, -1};
};

// The paste chord as the kernel's uinput device reads it: every key an EV_KEY event and a
// SYN_REPORT, Control held around V.
TEST(UinputKeyboardTest, ThePasteChordIsWrittenAsKeyEventsEachFollowedByAReport)
{
    Pipe pipe;
    UinputKeyboard keyboard(pipe.ends[1]);
    ASSERT_TRUE(keyboard.isOpen());
    VirtualKeyboardPasteKeystrokePoster poster(keyboard);
    EXPECT_TRUE(poster.isSyntheticInputAvailable());
    poster.postPaste();
    const QList<Written> expected{{EV_KEY, KEY_LEFTCTRL, 1}, {EV_SYN, SYN_REPORT, 0}, {EV_KEY, KEY_V, 1},
                                  {EV_SYN, SYN_REPORT, 0},   {EV_KEY, KEY_V, 0},      {EV_SYN, SYN_REPORT, 0},
                                  {EV_KEY, KEY_LEFTCTRL, 0}, {EV_SYN, SYN_REPORT, 0}};
    EXPECT_EQ(drain(pipe.ends[0]), expected);

    // The drain above emptied the pipe, so the check below sees just what these two refused keys
    // wrote: neither an event nor a stray report.
    EXPECT_FALSE(keyboard.key(0, true));
    EXPECT_FALSE(keyboard.key(KEY_MAX, true)) << "a key the device does not have";
    EXPECT_TRUE(drain(pipe.ends[0]).isEmpty());
}

TEST(UinputKeyboardTest, AKeyboardThatCannotBeMadeIsNoneAndLeavesNothingOpen)
{
    QTemporaryDir dir;
    EXPECT_EQ(UinputKeyboard::create(dir.filePath(QStringLiteral("missing"))), nullptr);
    QFile plain(dir.filePath(QStringLiteral("uinput")));
    // Opening for writing creates the file, and closing it before the count keeps the test's own
    // descriptor out of the baseline.
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    const int before = openDescriptors();
    EXPECT_EQ(UinputKeyboard::create(plain.fileName()), nullptr) << "a file that is not the uinput device";
    EXPECT_EQ(openDescriptors(), before);
    // Still empty, so no device setup data was written into the ordinary file.
    EXPECT_EQ(QFileInfo(plain.fileName()).size(), 0);
}

// A keyboard that takes no key pastes nothing and leaves no key held.
TEST(UinputKeyboardTest, AClosedKeyboardPastesNothing)
{
    FakeVirtualKeyboard keyboard;
    keyboard.open = false;
    VirtualKeyboardPasteKeystrokePoster poster(keyboard);
    EXPECT_FALSE(poster.isSyntheticInputAvailable());
    poster.postPaste();
    EXPECT_TRUE(keyboard.keys.isEmpty());

    // The same poster works once the keyboard opens, so its state must be looked at on each paste
    // and not remembered from construction.
    keyboard.open = true;
    poster.postPaste();
    // The codes are Control (29) and V (47).
    const QList<FakeVirtualKeyboard::Key> chord{{29, true}, {47, true}, {47, false}, {29, false}};
    EXPECT_EQ(keyboard.keys, chord);
}

} // namespace

namespace {

class CountingCopyChord : public CopyChordSending
{
public:
    explicit CountingCopyChord(int& sent) : m_sent(sent) {}
    void sendCopyChord() override { ++m_sent; }

private:
    // The sender takes ownership of this object, so the count lives in the test's own variable,
    // which must outlive the sender.
    int& m_sent;
};

ActiveWindowInfo frontOf(const char* application, const char* desktopId = "")
{
    ActiveWindowInfo info;
    info.pid = 4100;
    info.wmClassName = QLatin1String(application);
    info.wmClassInstance = info.wmClassName.toLower();
    info.desktopId = QLatin1String(desktopId);
    return info;
}

// The copy shortcut reads a selection through the keyboard that reaches native windows, but never
// into a terminal, where Ctrl+C interrupts the running program, nor into an application the tracker
// does not know; without that keyboard the X11 sender takes it.
TEST(VirtualKeyboardCopyChordTest, ControlCGoesOnlyToAKnownApplicationThatIsNoTerminal)
{
    const QList<FakeVirtualKeyboard::Key> copy{{29, true}, {46, true}, {46, false}, {29, false}};
    const struct
    {
        const char* name;
        std::optional<ActiveWindowInfo> front;
        bool sent;
    } cases[] = {
        {"a text editor", frontOf("gnome-text-editor", "org.gnome.TextEditor"), true},
        {"konsole", frontOf("Konsole"), false},
        {"gnome terminal by its desktop entry", frontOf("Terminal", "org.gnome.Terminal"), false},
        {"nothing known in front", std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeVirtualKeyboard keyboard;
        FakeActiveWindowTracker front;
        front.setActiveWindow(c.front);
        int fallbacks = 0;
        VirtualKeyboardCopyChordSender sender(keyboard, front,
                                              std::make_unique<CountingCopyChord>(fallbacks));
        sender.sendCopyChord();
        EXPECT_EQ(keyboard.keys, c.sent ? copy : QList<FakeVirtualKeyboard::Key>{});
        // Withholding the chord is not a reason to fall back: with the keyboard open, a terminal
        // gets no Ctrl+C by the other way either.
        EXPECT_EQ(fallbacks, 0);
    }

    FakeVirtualKeyboard closed;
    closed.open = false;
    FakeActiveWindowTracker front;
    front.setActiveWindow(frontOf("gnome-text-editor"));
    int fallbacks = 0;
    VirtualKeyboardCopyChordSender sender(closed, front, std::make_unique<CountingCopyChord>(fallbacks));
    sender.sendCopyChord();
    EXPECT_EQ(fallbacks, 1);
    EXPECT_TRUE(closed.keys.isEmpty());
}

} // namespace
