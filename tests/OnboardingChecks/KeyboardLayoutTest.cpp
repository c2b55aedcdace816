/*
 * Checks the keyboard geometry and the monitor that turns key events into a choice, all without
 * showing a window. The layout tests pin cap counts, ids, widths and centres. The monitor tests
 * pass synthetic key events straight to handle() and read back the pressed keys, the choice, its
 * label and the scroll position. Key codes tie the two halves together: the scroll expected for
 * held keys follows from the cap centres, so a change of cap widths affects both.
 */
#include "Features/Onboarding/HotkeyMonitor.h"
#include "Features/Onboarding/OnboardingKeyboardLayout.h"
#include "Platform/NativeKeyCode.h"

#include <QKeyEvent>

#include <gtest/gtest.h>

namespace {

// The key is identified only by its native scan code; the Qt key is unknown and the text empty, so
// the monitor has to work from the scan code.
QKeyEvent keyEvent(QEvent::Type type, int code, bool autoRepeat = false)
{
    return QKeyEvent(type, Qt::Key_unknown, Qt::NoModifier, NativeKeyCode::toNativeScanCode(quint16(code)), 0,
                     0, QString(), autoRepeat);
}

} // namespace

TEST(OnboardingKeyboardLayoutTest, RowsCapsAndWidthsOfThePcKeyboard)
{
    const QList<QList<KKey>>& rows = OnboardingKeyboardLayout::rows();
    // Asserted before the loop because capsPerRow, with its five entries, is indexed by row.
    ASSERT_EQ(rows.size(), 5);
    const QList<int> capsPerRow = {14, 14, 13, 12, 9};
    QSet<int> codes;
    QSet<QString> ids;
    int caps = 0;
    for (int row = 0; row < rows.size(); ++row) {
        EXPECT_EQ(rows[row].size(), capsPerRow[row]) << row;
        for (const KKey& key : rows[row]) {
            ASSERT_EQ(key.keyCodes.size(), 1) << key.id.toStdString();
            codes.insert(key.keyCodes.first());
            ids.insert(key.id);
            ++caps;
        }
    }
    EXPECT_EQ(caps, 62);
    // Sets drop duplicates, so sizes equal to the cap count of 14 + 14 + 13 + 12 + 9 = 62 show
    // that no code or id occurs twice.
    EXPECT_EQ(codes.size(), 62);
    EXPECT_EQ(ids.size(), 62);
    EXPECT_EQ(OnboardingKeyboardLayout::totalWidth(), 840);
    EXPECT_EQ(OnboardingKeyboardLayout::totalHeight(), 285);
    // An empty list of rows gives a fixed width of 900, not 0.
    EXPECT_EQ(OnboardingKeyboardLayout::widthOf({}), 900);
    EXPECT_EQ(OnboardingKeyboardLayout::widthOf({rows[0]}), 822);
    EXPECT_EQ(OnboardingKeyboardLayout::widthOf({rows[2]}), 816);
}

TEST(OnboardingKeyboardLayoutTest, CapIdentityAndDefaults)
{
    const KKey q(QStringLiteral("Q"), {16});
    // The id joins label and code with an underscore. Without a code it is the label alone, and
    // the space bar's empty label gives "_57".
    EXPECT_EQ(q.id, QStringLiteral("Q_16"));
    EXPECT_EQ(q.width, 48);
    EXPECT_EQ(q.fontSize, 16);
    EXPECT_EQ(KKey(QStringLiteral("logo"), {}).id, QStringLiteral("logo"));
    const KKey& space = OnboardingKeyboardLayout::rows()[4][3];
    EXPECT_EQ(space.id, QStringLiteral("_57"));
    EXPECT_TRUE(space.label.isEmpty());
    EXPECT_EQ(space.width, 300);
    // Keys without a cap of their own name themselves, never as another key.
    for (const QList<KKey>& row : OnboardingKeyboardLayout::rows()) {
        for (const KKey& key : row) {
            EXPECT_NE(key.label, QStringLiteral("fn"));
        }
    }
}

TEST(OnboardingKeyboardLayoutTest, CentresOfTheCaps)
{
    struct Case
    {
        int code;
        std::optional<double> centre;
    };
    // Centres are horizontal positions: the space bar, 300 wide around 366, spans 216 to 516.
    // Codes marked nullopt have no cap and must be absent from the map, not present with a zero.
    const std::vector<Case> cases = {
        {41, 42},
        {14, 762},
        {15, 54},
        {43, 774},
        {58, 60},
        {30, 132},
        {28, 750},
        {42, 72},
        {54, 738},
        {29, 48},
        {125, 114},
        {56, 180},
        {57, 366},
        {100, 552},
        {126, 618},
        {97, 684},
        {105, 744},
        {103, 798},
        {1, std::nullopt},
        {106, std::nullopt},
        {108, std::nullopt},
        {59, std::nullopt},
    };
    const QHash<int, double>& centres = OnboardingKeyboardLayout::centers();
    EXPECT_EQ(centres.size(), 62);
    for (const Case& c : cases) {
        const auto found = centres.constFind(c.code);
        if (c.centre) {
            // Stops the test on a missing code, since the next line would dereference the end
            // iterator.
            ASSERT_NE(found, centres.constEnd()) << c.code;
            EXPECT_EQ(*found, *c.centre) << c.code;
        } else {
            EXPECT_EQ(found, centres.constEnd()) << c.code;
        }
    }
}

// The monitor names the keys held together at the last press as the wizard's later steps do.
// The label names the key the choice stores: an ordinary key before modifiers, else the lowest code.
TEST(HotkeyMonitorTest, LabelNamesTheKeyTheChoiceStores)
{
    struct Case
    {
        QList<int> pressed;
        const char* label;
    };
    // In {30, 42, 29} the ordinary key 30 wins over the lower modifier code 29, giving "A". In
    // {97, 29} both are modifiers, so the lowest code, 29, names the choice. In {30, 16} both are
    // ordinary and 16 gives "Q".
    const std::vector<Case> cases = {
        {{}, ""},
        {{30}, "A"},
        {{125, 57}, "Space"},
        {{30, 42, 29}, "A"},
        {{54, 30, 29}, "A"},
        {{125, 126}, "Super"},
        {{97, 29}, "Ctrl"},
        {{97, 100}, "Правый Ctrl"},
        {{30, 16}, "Q"},
        {{7, 6}, "5"},
        {{1}, "Esc"},
        {{63}, "F5"},
        {{240}, "Клавиша 240"},
    };
    for (const Case& c : cases) {
        // A choice outlives the release of its keys, so each case needs a fresh monitor.
        HotkeyMonitor monitor;
        for (const int code : c.pressed) {
            monitor.handle(keyEvent(QEvent::KeyPress, code));
        }
        EXPECT_EQ(monitor.selectedLabel(), QString::fromUtf8(c.label)) << c.label;
    }
}

TEST(HotkeyMonitorTest, PressesChooseReleasesKeepTheChoice)
{
    HotkeyMonitor monitor;
    monitor.handle(keyEvent(QEvent::KeyPress, 30));
    monitor.handle(keyEvent(QEvent::KeyRelease, 30));
    EXPECT_TRUE(monitor.pressed().isEmpty());
    EXPECT_EQ(monitor.selected(), QSet<int>{30});
    EXPECT_EQ(monitor.selectedLabel(), QStringLiteral("A"));

    // Hold A, press B, let A go: the choice is both until B repeats.
    monitor.handle(keyEvent(QEvent::KeyPress, 30));
    monitor.handle(keyEvent(QEvent::KeyPress, 48));
    monitor.handle(keyEvent(QEvent::KeyRelease, 30));
    // Only a press takes a new choice; the release of 30 shrinks the held set but leaves the
    // choice at both keys.
    EXPECT_EQ(monitor.selected(), (QSet<int>{30, 48}));
    // X11 repeats a held key as a release and a press, both marked: the key stays held.
    monitor.handle(keyEvent(QEvent::KeyRelease, 48, true));
    // The repeated press takes the choice again from the keys now held, which drops 30.
    monitor.handle(keyEvent(QEvent::KeyPress, 48, true));
    EXPECT_EQ(monitor.pressed(), QSet<int>{48});
    EXPECT_EQ(monitor.selected(), QSet<int>{48});

    // An event without a physical key changes nothing.
    monitor.handle(QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier));
    EXPECT_EQ(monitor.selected(), QSet<int>{48});
}

TEST(HotkeyMonitorTest, ScrollBringsTheHeldKeysIntoTheWindow)
{
    struct Case
    {
        QList<int> held;
        double scrollX;
    };
    // The scroll is 240 minus the mean centre of the held keys, kept between -360 and 0. Code 57
    // gives 240 - 366 = -126; code 29 gives 240 - 48 = 192, limited to 0; code 103 gives 240 - 798
    // = -558, limited to -360. The lower limit equals 2 * 240 minus the total width of 840.
    const std::vector<Case> cases = {
        {{29}, 0}, {{30}, 0}, {{57}, -126}, {{38}, -324}, {{103}, -360}, {{125, 57}, 240 - (114 + 366) / 2.0},
    };
    for (const Case& c : cases) {
        HotkeyMonitor monitor;
        for (const int code : c.held) {
            monitor.handle(keyEvent(QEvent::KeyPress, code));
        }
        EXPECT_EQ(monitor.scrollX(), c.scrollX) << c.held.first();
        // Letting go of the last key moves nothing; a key without a cap moves nothing either.
        for (auto code = c.held.crbegin(); code != c.held.crend(); ++code) {
            monitor.handle(keyEvent(QEvent::KeyRelease, *code));
        }
        monitor.handle(keyEvent(QEvent::KeyPress, 1));
        EXPECT_EQ(monitor.scrollX(), c.scrollX);
    }
}
