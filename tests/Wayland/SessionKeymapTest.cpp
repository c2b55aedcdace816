#include "Platform/Wayland/SessionKeymap.h"

#include "CompiledKeymap.h"
#include "HeadlessSway.h"
#include "OpenDescriptors.h"
#include "Platform/Wayland/XkbKeyLayout.h"
#include "SeatOnlyCompositor.h"

#include <QLocalServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <linux/input-event-codes.h>

namespace {

using Keyboard = SeatOnlyCompositor::Keyboard;

// The reading's ceiling in the cases where the compositor never answers: what the test waits.
constexpr std::chrono::milliseconds kShortCeiling{300};
constexpr quint32 kNoKeymapFormat = 0;

TEST(SessionKeymapTest, TheSeatKeyboardsKeymapIsReadBackExactlyAndTypesItsLayout)
{
    const QByteArray russian = compiledKeymap("ru");
    ASSERT_FALSE(russian.isEmpty());
    const int before = openDescriptors();
    std::optional<QByteArray> keymap;
    {
        SeatOnlyCompositor compositor(Keyboard{russian});
        ASSERT_TRUE(compositor.isListening());
        keymap = SessionKeymap::read(compositor.socket());
    }
    // Counted with the compositor gone, which holds its own end of the connection until then.
    EXPECT_EQ(openDescriptors(), before) << "the keymap's file and the connection are closed";
    ASSERT_TRUE(keymap);
    EXPECT_EQ(*keymap, russian);
    const std::optional<XkbKeyLayout> layout = XkbKeyLayout::fromKeymap(*keymap);
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->character(U'п'), (XkbKeyLayout::Keystroke{KEY_G, {}}));
}

struct NoKeymapCase
{
    const char* name;
    std::optional<Keyboard> keyboard;
};

TEST(SessionKeymapTest, NoKeymapFromASeatWithoutKeyboardAnotherFormatOrASizeItsFileDoesNotHold)
{
    const QByteArray russian = compiledKeymap("ru");
    const NoKeymapCase cases[] = {
        {"a seat without a keyboard", std::nullopt},
        {"a keyboard without a keymap", Keyboard{russian, kNoKeymapFormat}},
        {"a size beyond the file", Keyboard{russian, 1, quint32(russian.size() + 64 * 1024)}},
        {"a size beyond what is taken", Keyboard{russian, 1, SessionKeymap::kMaxKeymapBytes + 1}},
    };
    for (const NoKeymapCase& c : cases) {
        const int before = openDescriptors();
        {
            SeatOnlyCompositor compositor(c.keyboard);
            ASSERT_TRUE(compositor.isListening()) << c.name;
            EXPECT_FALSE(SessionKeymap::read(compositor.socket())) << c.name;
        }
        EXPECT_EQ(openDescriptors(), before) << c.name;
    }
}

// A compositor that takes the connection and never answers holds the reading no longer than its
// ceiling; none listening gives nothing at once.
TEST(SessionKeymapTest, ACompositorThatNeverAnswersOrIsNotThereGivesNoKeymap)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QLocalServer silent;
    ASSERT_TRUE(silent.listen(dir.filePath(QStringLiteral("wayland-silent"))));
    EXPECT_FALSE(SessionKeymap::read(silent.fullServerName(), kShortCeiling));
    EXPECT_FALSE(SessionKeymap::read(dir.filePath(QStringLiteral("wayland-none")), kShortCeiling));
}

// Sway's headless back end has no input device, so its seat has no keyboard: the reading says so
// instead of waiting for a keymap.
TEST(SessionKeymapTest, HeadlessSwaysSeatHasNoKeyboardAndGivesNoKeymap)
{
    if (!HeadlessSway::installed()) {
        GTEST_SKIP() << "sway is not installed (scripts/setup-deps installs it)";
    }
    HeadlessSway sway;
    const std::optional<QString> failed = sway.start();
    ASSERT_FALSE(failed) << failed->toStdString();
    EXPECT_FALSE(SessionKeymap::read(sway.clientEnvironment().value(QStringLiteral("WAYLAND_DISPLAY"))));
}

} // namespace
