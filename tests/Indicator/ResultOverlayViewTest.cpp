/*
 * Checks the result overlay panel from the outside: which controls its options produce, how it
 * closes, how the text size moves, and how large the panel and its window become. A typical test
 * fills an Options value, builds a ResultOverlayView on an OverlayTextScale, clicks the panel's
 * buttons and reads the widgets back through the panel's accessors. The scale is the shared state:
 * the plus and minus buttons change it, and the percentage readout and the selectable text follow
 * it. Where exact positions or scroll ranges matter, the panel is first sized and then shown or
 * grabbed, because the layout must have run before they are read.
 */
#include "Features/Indicator/ResultOverlayView.h"
#include "Features/Indicator/CircleActionButton.h"
#include "Features/Indicator/CloseTimerButton.h"
#include "Features/Indicator/OverlayTextScale.h"
#include "Features/Indicator/ScaleLabel.h"
#include "Features/Indicator/SelectableResultText.h"
#include "Platform/UserDefaults.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// A preferences file of its own for each test.
class StoredTextScale
{
public:
    // The order of the members matters here: the directory must exist before the preferences file
    // inside it is named, and the scale is built on those preferences.
    StoredTextScale() : m_defaults(m_dir.filePath(QStringLiteral("Kestro.conf"))), m_scale(m_defaults) {}

    UserDefaults& defaults() { return m_defaults; }
    OverlayTextScale& scale() { return m_scale; }

private:
    // Declared first, so it is destroyed last: the preferences object is gone before the directory
    // and its file are removed.
    QTemporaryDir m_dir;
    UserDefaults m_defaults;
    OverlayTextScale m_scale;
};

// Sets the text alone. Everything else keeps its default, which gives a panel with a running
// countdown, no open button and no size buttons.
ResultOverlayView::Options optionsFor(const QString& text)
{
    ResultOverlayView::Options options;
    options.text = text;
    return options;
}

// The widgets of the control row from left to right, by what they are.
QStringList controlRow(ResultOverlayView& panel)
{
    // The widgets are ordered by their actual x position, so the panel must be laid out before
    // this is called. Otherwise the order says nothing about what the user sees.
    QList<QWidget*> row;
    for (QWidget* widget :
         {static_cast<QWidget*>(panel.openButton()), static_cast<QWidget*>(panel.minusButton()),
          static_cast<QWidget*>(panel.scaleLabel()), static_cast<QWidget*>(panel.plusButton()),
          static_cast<QWidget*>(panel.copyButton()), static_cast<QWidget*>(panel.closeButton())}) {
        // An accessor returns null for a control that the options left out, so absent controls
        // simply do not appear in the list.
        if (widget) {
            row.append(widget);
        }
    }
    std::sort(row.begin(), row.end(), [](QWidget* a, QWidget* b) { return a->x() < b->x(); });
    QStringList names;
    for (QWidget* widget : row) {
        // Identity is decided by comparing pointers. Whatever matches none of the first five must
        // be the close button, because the list was built from these six accessors.
        if (widget == panel.openButton()) {
            names << QStringLiteral("open");
        } else if (widget == panel.minusButton()) {
            names << QStringLiteral("minus");
        } else if (widget == panel.scaleLabel()) {
            // The readout contributes its text rather than a fixed name, so an expected row such
            // as minus, 100%, plus also checks the displayed percentage.
            names << panel.scaleLabel()->value();
        } else if (widget == panel.plusButton()) {
            names << QStringLiteral("plus");
        } else if (widget == panel.copyButton()) {
            names << QStringLiteral("copy");
        } else {
            names << QStringLiteral("close");
        }
    }
    return names;
}

// Builds space-separated words, numbered from 0, that can wrap at any width. Five words give 5 * 6
// + 4 = 34 characters.
QString longText(int words)
{
    QStringList list;
    for (int i = 0; i < words; ++i) {
        list << QStringLiteral("слово%1").arg(i);
    }
    return list.join(QLatin1Char(' '));
}

} // namespace

// One combination of options with the row it must produce. The size buttons and the countdown
// exclude each other: turning auto-close off replaces the countdown with minus, readout and plus.
struct ControlRowCase
{
    const char* name;
    bool withOpen;
    bool disableAutoClose;
    QStringList expected;
    bool counting;
};

class ResultOverlayControlRowTest : public ::testing::TestWithParam<ControlRowCase>
{};

// Builds the panel from the case's two switches, lays it out at a width of 600 and compares the
// row. Buttons are checked for their form too, so a capsule and a circle cannot be swapped
// unnoticed.
TEST_P(ResultOverlayControlRowTest, HoldsTheControlsOfItsOptionsInOrder)
{
    const ControlRowCase& c = GetParam();
    OverlayTextScale scale;
    auto options = optionsFor(QStringLiteral("Готово"));
    if (c.withOpen) {
        options.onOpen = [] {};
        options.openTitle = QStringLiteral("В заметках");
    }
    options.disableAutoClose = c.disableAutoClose;
    ResultOverlayView panel(std::move(options), scale);
    panel.resize(600, panel.heightForWidth(600));
    panel.show();
    // controlRow sorts by position, so the window has to be exposed and laid out first. ASSERT
    // stops the case here rather than reporting a misleading order.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));

    EXPECT_EQ(controlRow(panel), c.expected);
    EXPECT_EQ(panel.closeButton()->isCounting(), c.counting);
    if (panel.openButton()) {
        EXPECT_EQ(panel.openButton()->labelText(), QStringLiteral("В заметках"));
        EXPECT_EQ(panel.openButton()->formButton(), FormButton::Capsule);
    }
    EXPECT_EQ(panel.copyButton()->systemImage(), QStringLiteral("square.on.square"));
    EXPECT_EQ(panel.copyButton()->formButton(), FormButton::Circle);
}

// The four cases cover both values of both switches. The names become part of the test names, so
// they must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Options, ResultOverlayControlRowTest,
    ::testing::Values(
        ControlRowCase{"Defaults", false, false, {"copy", "close"}, true},
        ControlRowCase{"Open", true, false, {"open", "copy", "close"}, true},
        ControlRowCase{"NoCountdown", false, true, {"minus", "100%", "plus", "copy", "close"}, false},
        ControlRowCase{
            "OpenNoCountdown", true, true, {"open", "minus", "100%", "plus", "copy", "close"}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Each callback has its own counter and each button is clicked once, so a button wired to the
// wrong callback or firing twice shows up as a count other than 1. The clicks work without showing
// the panel.
TEST(ResultOverlayViewTest, EveryControlCallsItsOwnAction)
{
    OverlayTextScale scale;
    int copies = 0;
    int closes = 0;
    int opens = 0;
    auto options = optionsFor(QStringLiteral("Текст"));
    options.onCopy = [&copies] { ++copies; };
    options.onClose = [&closes] { ++closes; };
    // No openTitle is set here: the callback alone is enough for the open button to exist, and the
    // click below depends on that.
    options.onOpen = [&opens] { ++opens; };
    ResultOverlayView panel(std::move(options), scale);

    panel.copyButton()->click();
    panel.openButton()->click();
    panel.closeButton()->click();
    EXPECT_EQ(copies, 1);
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(closes, 1);
}

// Lets a very short countdown run out by itself. The close callback must come once, and the button
// must no longer be counting afterwards.
TEST(ResultOverlayViewTest, TheCountdownClosesThePanelOnce)
{
    OverlayTextScale scale;
    int closes = 0;
    auto options = optionsFor(QStringLiteral("Текст"));
    options.onClose = [&closes] { ++closes; };
    options.autoCloseDuration = 0.05;
    ResultOverlayView panel(std::move(options), scale);
    panel.show();
    EXPECT_TRUE(panel.closeButton()->isCounting());
    // Runs the event loop so that the countdown can advance, and returns as soon as the callback
    // has fired. The 5000 ms are only an upper limit for slow machines.
    EXPECT_TRUE(QTest::qWaitFor([&] { return closes > 0; }, 5000));
    EXPECT_FALSE(panel.closeButton()->isCounting());
    EXPECT_EQ(closes, 1);
}

// A starting preference, a series of button presses and the percentage that must result. An empty
// stored value means that the preference was never written.
struct StepCase
{
    const char* name;
    std::optional<int> stored;
    QList<bool> presses; // true: plus, false: minus
    int expected;
};

class TextScaleStepTest : public ::testing::TestWithParam<StepCase>
{};

// Follows one value through every place that holds it: the preferences, the scale object, the
// readout and the pixel size the text is heading for.
TEST_P(TextScaleStepTest, SizeButtonsMoveTheStoredPreferenceWithinItsBounds)
{
    const StepCase& c = GetParam();
    StoredTextScale store;
    // The scale object already exists at this point, so it has to notice a value written to the
    // preferences after its construction.
    if (c.stored) {
        store.defaults().setValue(OverlayTextScale::key(), *c.stored);
    }
    auto options = optionsFor(QStringLiteral("Текст"));
    // The size buttons exist only without auto-close, and the loop below dereferences them.
    options.disableAutoClose = true;
    ResultOverlayView panel(std::move(options), store.scale());
    for (bool plus : c.presses) {
        (plus ? panel.plusButton() : panel.minusButton())->click();
    }
    // Without presses the preference must be just what was stored, or still unset: building a
    // panel writes nothing. After any press it holds the new value, even when that equals the
    // default of 100.
    EXPECT_EQ(store.defaults().intValue(OverlayTextScale::key()),
              c.presses.isEmpty() ? c.stored : c.expected);
    EXPECT_EQ(store.scale().value(), c.expected);
    EXPECT_EQ(panel.scaleLabel()->value(), QString::number(c.expected) + QStringLiteral("%"));
    // Compares the target size, not the shown one, because the shown size may reach its target
    // only after the event loop has run.
    EXPECT_EQ(panel.selectableText()->targetPixelSize(),
              SelectableResultText::pixelSizeFor(OverlayTextScale::fontSize(c.expected)));
}

// A press adds or subtracts 10. Plus stops at 200 and minus at 100, but each button checks only
// its own bound. From 105, plus gives 115 without snapping to a multiple of ten, and minus gives
// 95, raised to 100. From 250, minus gives 240, still above the range, while plus falls back to
// 200. From 40, plus gives 50 and minus jumps up to 100. A stored value outside the range is shown
// unchanged until a button is pressed.
INSTANTIATE_TEST_SUITE_P(
    Steps, TextScaleStepTest,
    ::testing::Values(StepCase{"Unset", std::nullopt, {}, 100},
                      StepCase{"FourLarger", std::nullopt, {true, true, true, true}, 140},
                      StepCase{"TenLarger", std::nullopt, QList<bool>(10, true), 200},
                      StepCase{"PastTheTop", std::nullopt, QList<bool>(14, true), 200},
                      StepCase{"BelowTheBottom", std::nullopt, {false}, 100},
                      StepCase{"OffStepSmaller", 105, {false}, 100},
                      StepCase{"OffStepLarger", 105, {true}, 115}, StepCase{"AboveRangeShown", 250, {}, 250},
                      StepCase{"AboveRangeSmaller", 250, {false}, 240},
                      StepCase{"AboveRangeLarger", 250, {true}, 200}, StepCase{"BelowRangeShown", 40, {}, 40},
                      StepCase{"BelowRangeLarger", 40, {true}, 50},
                      StepCase{"BelowRangeSmaller", 40, {false}, 100}),
    [](const auto& info) { return std::string(info.param.name); });

// The font size is 17 times the percentage over 100, so 120 gives 17 * 1.2 = 20.4.
TEST(ResultOverlayViewTest, FontSizeFollowsTheScale)
{
    EXPECT_DOUBLE_EQ(OverlayTextScale::fontSize(100), 17.0);
    EXPECT_DOUBLE_EQ(OverlayTextScale::fontSize(120), 20.4);
    EXPECT_DOUBLE_EQ(OverlayTextScale::fontSize(140), 23.8);
    EXPECT_DOUBLE_EQ(OverlayTextScale::fontSize(200), 34.0);
    // Pixel sizes round to the nearest whole number with halves going up. The 16.5 case tells this
    // from rounding halves to even, which would give 16.
    EXPECT_EQ(SelectableResultText::pixelSizeFor(17.5), 18);
    EXPECT_EQ(SelectableResultText::pixelSizeFor(17.4), 17);
    EXPECT_EQ(SelectableResultText::pixelSizeFor(16.5), 17);
}

// Two presses take the scale from 100 to 120, so the target is 20.4 rounded to 20 pixels. The
// selection must survive the change, and the panel must ask for more height at the same width.
TEST(ResultOverlayViewTest, ASizeChangeReachesTheShownTextAndKeepsTheSelection)
{
    StoredTextScale store;
    auto options = optionsFor(QStringLiteral("Один два три"));
    options.disableAutoClose = true;
    ResultOverlayView panel(std::move(options), store.scale());
    panel.resize(600, panel.heightForWidth(600));
    panel.show();
    SelectableResultText* text = panel.selectableText();
    text->selectAll();
    ASSERT_TRUE(text->textCursor().hasSelection());
    // Taken before the presses, while the text still has its 100% size, as the reference for the
    // last check.
    const int before = panel.heightForWidth(600);

    panel.plusButton()->click();
    panel.plusButton()->click();
    const int target = SelectableResultText::pixelSizeFor(OverlayTextScale::fontSize(120));
    // The text reaches its new size some time after the click, so the test waits for the shown
    // size instead of reading it at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return text->shownPixelSize() == target; }, 5000));
    EXPECT_EQ(text->textCursor().selectedText(), QStringLiteral("Один два три"));
    EXPECT_GT(panel.heightForWidth(600), before);
}

// An icon switches the panel to a plain label in place of the selectable text. Markup characters
// must appear literally there, and the label keeps its font whatever the text size is.
TEST(ResultOverlayViewTest, WithAnIconTheTextIsPlainAndIgnoresTheSize)
{
    StoredTextScale store;
    auto options = optionsFor(QStringLiteral("<b>x</b> & y"));
    options.icon = QStringLiteral("notes");
    options.disableAutoClose = true;
    ResultOverlayView panel(std::move(options), store.scale());
    ASSERT_NE(panel.plainTextLabel(), nullptr);
    EXPECT_EQ(panel.selectableText(), nullptr);
    EXPECT_EQ(panel.plainTextLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(panel.plainTextLabel()->text(), QStringLiteral("<b>x</b> & y"));
    EXPECT_EQ(panel.imageLabel()->size(), QSize(40, 40));
    EXPECT_TRUE(ResultOverlayView::hasImage(QStringLiteral("notes")));
    EXPECT_TRUE(ResultOverlayView::hasImage(QStringLiteral("calendar")));
    // A name with a relative path in it does not count as an image.
    EXPECT_FALSE(ResultOverlayView::hasImage(QStringLiteral("../icons/xmark")));

    const QFont font = panel.plainTextLabel()->font();
    // The button still works on the preference, moving it from the unset 100 to 110. Only the
    // label's font stays as it was.
    panel.plusButton()->click();
    EXPECT_EQ(store.defaults().intValue(OverlayTextScale::key()), 110);
    EXPECT_EQ(panel.plainTextLabel()->font(), font);
}

// The sample holds tags, a line break and an entity. Had it been parsed as HTML, the tags would be
// missing from the plain text and the entity would have become a bare ampersand.
TEST(ResultOverlayViewTest, ResultTextIsPlainTextAndSelectable)
{
    OverlayTextScale scale;
    ResultOverlayView panel(optionsFor(QStringLiteral("<b>x</b>\n<img src=y>&amp;")), scale);
    SelectableResultText* text = panel.selectableText();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->toPlainText(), QStringLiteral("<b>x</b>\n<img src=y>&amp;"));
    EXPECT_TRUE(text->isReadOnly());
    EXPECT_TRUE(text->textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
    text->selectAll();
    text->copy();
    EXPECT_TRUE(text->textCursor().hasSelection());
}

TEST(ResultOverlayViewTest, TheSameTextInAnotherCompositionKeepsThePage)
{
    SelectableResultText text(QStringLiteral("Ёж"), 17);
    text.selectAll();
    // The letter is now written as a base letter plus a combining diaeresis. The two spellings are
    // canonically equivalent, so the document is left alone: the selection stays and resultText()
    // still returns the first spelling.
    text.setResultText(QStringLiteral("Е\u0308ж"));
    EXPECT_TRUE(text.textCursor().hasSelection());
    EXPECT_EQ(text.resultText(), QStringLiteral("Ёж"));

    // Really different text replaces the document, and the old selection goes with it.
    text.setResultText(QStringLiteral("Ёжик"));
    EXPECT_FALSE(text.textCursor().hasSelection());
    EXPECT_EQ(text.toPlainText(), QStringLiteral("Ёжик"));
}

// The width is 600 at 100% and grows in proportion, so 150% gives 900. Below 100% it does not
// shrink: 60% still gives 600. The height bound grows likewise, 117 * 1.5 = 175.5, rounded up to
// 176.
TEST(ResultOverlayViewTest, TheWindowGrowsWithTheTextSize)
{
    const QString text = QStringLiteral("Короткий ответ");
    const QSize normal =
        ResultOverlayView::windowSize(100, text, std::nullopt, false, QStringLiteral("Открыть"));
    EXPECT_EQ(normal.width(), 600);
    EXPECT_GE(normal.height(), 117);
    const QSize larger =
        ResultOverlayView::windowSize(150, text, std::nullopt, false, QStringLiteral("Открыть"));
    EXPECT_EQ(larger.width(), 900);
    EXPECT_GE(larger.height(), 176);
    const QSize odd = ResultOverlayView::windowSize(60, text, std::nullopt, false, QStringLiteral("Открыть"));
    EXPECT_EQ(odd.width(), 600);
}

// Compares the height computed without a panel to a real panel fixed at that size. If the two ever
// disagree, the text scrolls although it was meant to fit, or the close button falls below the
// edge.
TEST(ResultOverlayViewTest, TheMeasuredHeightFitsTheWholeTextAndStopsAtTheLimit)
{
    struct Case
    {
        int width;
        int scale;
        int words;
    };
    for (const Case& c : {Case{280, 100, 5}, Case{280, 100, 40}, Case{600, 100, 60}, Case{1200, 200, 5},
                          Case{1200, 200, 60}, Case{600, 200, 2000}}) {
        const QString text = longText(c.words);
        const int measured =
            ResultOverlayView::measuredHeight(c.width, c.scale, text, std::nullopt, false, QString());
        OverlayTextScale scale(c.scale);
        ResultOverlayView panel(optionsFor(text), scale);
        panel.setFixedSize(c.width, measured);
        panel.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
        SelectableResultText* shown = panel.selectableText();
        // Names the failing case by width, scale and word count, for example 600/200/2000.
        const std::string label =
            std::to_string(c.width) + "/" + std::to_string(c.scale) + "/" + std::to_string(c.words);
        EXPECT_LE(shown->height(), SelectableResultText::kMaxHeight) << label;
        if (c.words < 2000) {
            // Everything fits: nothing to scroll.
            EXPECT_EQ(shown->verticalScrollBar()->maximum(), 0) << label;
        } else {
            // Text this long hits the height limit exactly, and the rest must be reachable by
            // scrolling.
            EXPECT_EQ(shown->height(), SelectableResultText::kMaxHeight) << label;
            EXPECT_GT(shown->verticalScrollBar()->maximum(), 0) << label;
        }
        EXPECT_LE(panel.closeButton()->geometry().bottom(), measured) << label;
    }
    // Guards against a measurement that ignores the text: at equal width and scale, 40 words need
    // more height than 5.
    EXPECT_LT(ResultOverlayView::measuredHeight(280, 100, longText(5), std::nullopt, false, QString()),
              ResultOverlayView::measuredHeight(280, 100, longText(40), std::nullopt, false, QString()));
}

// The room caps both dimensions. At 200% the window would be 1200 wide and taller than 400, so it
// is cut to 1024 by 400, and the text area gives way rather than the control row.
TEST(ResultOverlayViewTest, OnASmallScreenTheWindowKeepsWithinTheRoomAndTheTextScrolls)
{
    const QString text = longText(400);
    const QSize room(1024, 400);
    const QSize size = ResultOverlayView::windowSize(200, text, std::nullopt, false, QString(), room);
    EXPECT_EQ(size, room);
    // Shows that the room made the difference: without it the same text asks for more in both
    // directions.
    const QSize unbounded = ResultOverlayView::windowSize(200, text, std::nullopt, false, QString());
    EXPECT_EQ(unbounded.width(), 1200);
    EXPECT_GT(unbounded.height(), room.height());
    // A short text needs no more than the room.
    const QSize small =
        ResultOverlayView::windowSize(200, QStringLiteral("Да"), std::nullopt, false, QString(), room);
    EXPECT_EQ(small.width(), 1024);
    // Twice the 117 of the 100% window and well under the 400 available, so the height is not
    // stretched to fill the room.
    EXPECT_EQ(small.height(), 234);

    OverlayTextScale scale(200);
    ResultOverlayView panel(optionsFor(text), scale);
    panel.setFixedSize(size);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    EXPECT_LE(panel.closeButton()->geometry().bottom(), size.height());
    EXPECT_GT(panel.selectableText()->verticalScrollBar()->maximum(), 0);
}

// Digits can differ in width, so a readout sized to its current text would push the buttons beside
// it around at each step. Its size hint must stay the one for 100% up to 200%.
TEST(ResultOverlayViewTest, TheSizeReadoutKeepsItsWidthAcrossTheSteps)
{
    ScaleLabel label(QStringLiteral("100%"));
    const int width = label.sizeHint().width();
    for (int value = 110; value <= 200; value += 10) {
        label.setValue(QString::number(value) + QStringLiteral("%"));
        EXPECT_EQ(label.sizeHint().width(), width) << value;
    }
}

TEST(ResultOverlayViewTest, RendersABlackCard)
{
    OverlayTextScale scale;
    ResultOverlayView panel(optionsFor(QStringLiteral("Текст результата")), scale);
    panel.resize(600, panel.heightForWidth(600));
    const QImage image = panel.grab().toImage();
    // The card reaches 8 pixels beyond the text on each side. The sample lies 2 pixels inside its
    // left edge, hence 6 pixels left of the text widget, where no letter can be hit.
    const QRect card = panel.selectableText()->geometry().adjusted(-8, -8, 8, 8);
    EXPECT_EQ(QColor(image.pixel(card.left() + 2, card.center().y())), QColor(Qt::black));
}

// Text beside an image: a short one gets a small centred card, a long one the panel's width and
// every line of it.
TEST(ResultOverlayViewTest, AnImageCardFitsItsTextAndStaysCentred)
{
    OverlayTextScale scale;
    auto shortOptions = optionsFor(QStringLiteral("Создаю заметку..."));
    shortOptions.icon = QStringLiteral("notes");
    ResultOverlayView shortPanel(std::move(shortOptions), scale);
    shortPanel.resize(600, shortPanel.heightForWidth(600));
    shortPanel.show();
    const QImage shortImage = shortPanel.grab().toImage();
    const QRect image = shortPanel.imageLabel()->geometry();
    // Sampling on the row through the middle of the image makes sure that the row crosses the
    // card, so a non-black pixel means the card does not reach that far.
    const int mid = image.center().y();
    EXPECT_NE(QColor(shortImage.pixel(5, mid)), QColor(Qt::black)) << "no card at the panel's left edge";
    EXPECT_NE(QColor(shortImage.pixel(594, mid)), QColor(Qt::black)) << "no card at the panel's right edge";
    // The card has no accessor, so its edges are derived from its contents: 16 pixels outside the
    // image on the left and outside the label on the right.
    const int cardLeft = image.left() - 16;
    const int cardRight = shortPanel.plainTextLabel()->geometry().right() + 16;
    // In a panel with columns 0 to 599, the two edges of a centred card add up to 599, for example
    // 200 and 399. The tolerance of 2 absorbs rounding.
    EXPECT_LE(std::abs((cardLeft + cardRight) - 599), 2) << "centred";

    const QString sentence =
        QStringLiteral("Создаю событие в календаре на завтра в десять утра с напоминанием "
                       "за час, пригласив всех участников вчерашней встречи");
    auto longOptions = optionsFor(sentence);
    longOptions.icon = QStringLiteral("calendar");
    ResultOverlayView longPanel(std::move(longOptions), scale);
    // A widget without a height for its width reports -1, which would make the resize below
    // meaningless.
    ASSERT_GT(longPanel.heightForWidth(600), 0);
    longPanel.resize(600, longPanel.heightForWidth(600));
    longPanel.show();
    const QLabel* text = longPanel.plainTextLabel();
    EXPECT_GT(text->geometry().right(), 500) << "a long text takes the width";
    // The label's real height is compared to what it needs at its real width, so a clipped last
    // line fails.
    EXPECT_GE(text->height(), text->heightForWidth(text->width())) << "every line fits";
}

