#include "Services/VoiceLayer/VoiceLayerHotkey.h"

#include "Platform/KeyEventSource.h"
#include "Platform/ModifierKeyMapping.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

// Key events given by the test; counts how often it was started.
class HandKeyEvents : public KeyEventSource
{
public:
    void send(quint16 key, quint32 modifiers, bool pressed = true, bool repeat = false, bool capsLock = false)
    {
        emit keyEvent(KeyEvent{key, pressed, repeat, modifiers, capsLock});
    }
    int starts = 0;
    // How many of the first starts fail.
    int failing = 0;

protected:
    bool startListening() override
    {
        ++starts;
        return starts > failing;
    }
    void stopListening() override {}
};

TEST(VoiceLayerHotkeyTest, OnlyControlAltSpaceTogglesOncePerPress)
{
    constexpr quint32 ctrl = ModifierKeyMapping::kControlFlag;
    constexpr quint32 alt = ModifierKeyMapping::kAltFlag;
    constexpr quint32 numLock = 0x10;
    struct Case
    {
        const char* name;
        quint16 key;
        quint32 modifiers;
        bool pressed;
        bool repeat;
        bool toggles;
        bool capsLock = false;
    };
    const QList<Case> cases = {
        {"Control+Alt+Space", 57, ctrl | alt, true, false, true},
        {"with Num Lock on", 57, ctrl | alt | numLock, true, false, true},
        {"held down: the repeats", 57, ctrl | alt, true, true, false},
        {"the release", 57, ctrl | alt, false, false, false},
        {"with Shift", 57, ctrl | alt | ModifierKeyMapping::kShiftFlag, true, false, false},
        {"with Super", 57, ctrl | alt | ModifierKeyMapping::kSuperFlag, true, false, false},
        {"Control+Space", 57, ctrl, true, false, false},
        {"Control+Alt+Return", 28, ctrl | alt, true, false, false},
        {"with Caps Lock on", 57, ctrl | alt, true, false, false, true},
    };
    qint64 now = 10000;
    HandKeyEvents source;
    VoiceLayerHotkey hotkey(source, [&] { return now; });
    int toggles = 0;
    QObject::connect(&hotkey, &VoiceLayerHotkey::toggled, [&] { ++toggles; });
    ASSERT_TRUE(hotkey.install());
    ASSERT_TRUE(hotkey.install());
    EXPECT_EQ(source.starts, 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = toggles;
        source.send(c.key, c.modifiers, c.pressed, c.repeat, c.capsLock);
        EXPECT_EQ(toggles - before, c.toggles ? 1 : 0);
    }
}

TEST(VoiceLayerHotkeyTest, AFailedInstallIsTriedAgainByTheNextCall)
{
    HandKeyEvents source;
    source.failing = 1;
    VoiceLayerHotkey hotkey(source, [] { return qint64(0); });
    int toggles = 0;
    QObject::connect(&hotkey, &VoiceLayerHotkey::toggled, [&] { ++toggles; });
    EXPECT_FALSE(hotkey.install());
    EXPECT_TRUE(hotkey.install());
    EXPECT_TRUE(hotkey.install());
    EXPECT_EQ(source.starts, 2);
    source.send(57, ModifierKeyMapping::kControlFlag | ModifierKeyMapping::kAltFlag);
    EXPECT_EQ(toggles, 1);
}

// The source is shared with the push-to-talk key's watch, which holds it while the session shows no
// keys: the shortcut's install asks the source again, and once the session shows the keys (the
// push-to-talk key watched again after a permission was granted) the shortcut listens by itself.
TEST(VoiceLayerHotkeyTest, AFailedInstallIsTriedAgainOnceTheSharedSourceListens)
{
    HandKeyEvents source;
    source.failing = 2;
    EXPECT_FALSE(source.acquire());
    VoiceLayerHotkey hotkey(source, [] { return qint64(0); });
    int toggles = 0;
    QObject::connect(&hotkey, &VoiceLayerHotkey::toggled, [&] { ++toggles; });
    EXPECT_FALSE(hotkey.install());
    EXPECT_EQ(source.starts, 2) << "the install did not ask the source again";

    source.release();
    EXPECT_TRUE(source.acquire());
    QCoreApplication::processEvents();
    source.send(57, ModifierKeyMapping::kControlFlag | ModifierKeyMapping::kAltFlag);
    EXPECT_EQ(toggles, 1);
    EXPECT_EQ(source.starts, 3);
    source.release();
}

// Nothing listens for the shortcut before its first install, whoever starts the source.
TEST(VoiceLayerHotkeyTest, TryingAgainBeforeTheFirstInstallListensToNothing)
{
    HandKeyEvents source;
    VoiceLayerHotkey hotkey(source, [] { return qint64(0); });
    hotkey.tryAgain();
    EXPECT_EQ(source.starts, 0);
    EXPECT_TRUE(source.acquire());
    QCoreApplication::processEvents();
    source.release();
    EXPECT_FALSE(source.isListening()) << "the shortcut took the source";
}

TEST(VoiceLayerHotkeyTest, AKeyPressedInTheLastTwoSecondsIsTyping)
{
    qint64 now = 10000;
    HandKeyEvents source;
    VoiceLayerHotkey hotkey(source, [&] { return now; });
    hotkey.install();
    EXPECT_FALSE(hotkey.isTyping());
    source.send(30, 0);
    now += 1999;
    EXPECT_TRUE(hotkey.isTyping());
    source.send(30, 0, false);
    now += 1;
    EXPECT_FALSE(hotkey.isTyping());
}

// Typing starts with a press after two seconds or more without one; releases, repeats within the
// two seconds and further presses do not start it again.
TEST(VoiceLayerHotkeyTest, SaysWhenTypingStarts)
{
    qint64 now = 10000;
    HandKeyEvents source;
    VoiceLayerHotkey hotkey(source, [&] { return now; });
    hotkey.install();
    int starts = 0;
    bool typingWhenTold = false;
    QObject::connect(&hotkey, &VoiceLayerHotkey::typingStarted, [&] {
        ++starts;
        typingWhenTold = hotkey.isTyping();
    });
    source.send(30, 0, false);
    EXPECT_EQ(starts, 0);
    source.send(30, 0);
    EXPECT_EQ(starts, 1);
    EXPECT_TRUE(typingWhenTold);
    now += 1000;
    source.send(30, 0, true, true);
    source.send(31, 0);
    now += 1999;
    source.send(31, 0, false);
    source.send(32, 0);
    EXPECT_EQ(starts, 1);
    now += 2000;
    source.send(33, ModifierKeyMapping::kControlFlag);
    EXPECT_EQ(starts, 2);
    now += 2500;
    source.send(57, ModifierKeyMapping::kControlFlag | ModifierKeyMapping::kAltFlag);
    EXPECT_EQ(starts, 3);
}

} // namespace
