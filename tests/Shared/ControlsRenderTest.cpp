/*
 * Checks the design-system controls in three ways: by sampling pixels of rendered images, by
 * comparing reported sizes and states, and by driving them with clicks and keys while signal spies
 * count the changes. Sample points are chosen in padding or bare fill, where no glyph can cover
 * them, and colours are compared with the DSColors tokens. Values that fade are read at once to
 * prove that the change animates, or awaited with eventually() to check where it ends. The
 * style-sheet tests change the whole application, so InstalledControlStyle puts the old sheet
 * back, and an open popup has to be closed before later tests type into editors.
 */
#include "Shared/Extensions/KSFont.h"
#include "Shared/Styles/Controls/DSBadge.h"
#include "Shared/Styles/Controls/DSButton.h"
#include "Shared/Styles/Controls/DSCloseButton.h"
#include "Shared/Styles/Controls/DSControlStyle.h"
#include "Shared/Styles/Controls/DSDropdown.h"
#include "Shared/Styles/Controls/DSFormRow.h"
#include "Shared/Styles/Controls/DSFormSection.h"
#include "Shared/Styles/Controls/DSIconButton.h"
#include "Shared/Styles/Controls/DSLabel.h"
#include "Shared/Styles/Controls/DSRule.h"
#include "Shared/Styles/Controls/DSScreenHeader.h"
#include "Shared/Styles/Controls/DSScreenScaffold.h"
#include "Shared/Styles/Controls/DSSegmentButton.h"
#include "Shared/Styles/Controls/DSSegmented.h"
#include "Shared/Styles/Controls/DSSurfaceFrame.h"
#include "Shared/Styles/Controls/DSTag.h"
#include "Shared/Styles/Controls/DSTextArea.h"
#include "Shared/Styles/Controls/DSTextField.h"
#include "Shared/Styles/Controls/DSTextLayout.h"
#include "Shared/Styles/Controls/DSUnderlineTabItem.h"
#include "Shared/Styles/Controls/DSUnderlineTabs.h"
#include "Shared/Styles/DSColors.h"
#include "Shared/Styles/DSTextSpec.h"

#include "Eventually.h"
#include "RenderCheck.h"

#include <QActionGroup>
#include <QApplication>
#include <QFontInfo>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyleOptionSlider>
#include <QTest>
#include <QTextBlock>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {

// Measures a string with both an ascender and a descender and rounds up to whole pixels, so the
// expected button heights follow the font in use instead of being fixed numbers.
int textHeight(DSTextStyle style)
{
    return static_cast<int>(
        std::ceil(DSTextLayout::measure(QStringLiteral("Ag"), DSTextSpec::of(style).font()).height()));
}

TEST(DSRender, SurfaceKeepsItsContentSizeAndPaintsItsFill)
{
    QWidget parent;
    // The parent paints itself plain white, lightness 255, so a darker pixel outside the surface
    // can come only from the shadow.
    parent.setAutoFillBackground(true);
    QPalette palette = parent.palette();
    palette.setColor(QPalette::Window, Qt::white);
    parent.setPalette(palette);
    auto* layout = new QVBoxLayout(&parent);
    layout->setContentsMargins(30, 10, 30, 40);
    auto* surface = new DSSurfaceFrame(DSElevation::cardHover, 12, DSColors::dsFill());
    surface->setFixedSize(26, 26);
    layout->addWidget(surface);
    // The size is exactly margins plus surface: 30 + 26 + 30 = 86 by 10 + 26 + 40 = 76. If the
    // shadow enlarged the surface, it would no longer fit its fixed 26 by 26.
    const QImage image = RenderCheck::render(parent, QSize(86, 76));
    EXPECT_EQ(surface->size(), QSize(26, 26));
    EXPECT_TRUE(RenderCheck::near(image.pixelColor(30 + 13, 10 + 13), DSColors::dsFill()));
    // The hover elevation's shadow darkens the parent just below the surface.
    EXPECT_LT(image.pixelColor(30 + 13, 10 + 26 + 8).lightness(), 250);
    // The corner is far enough from the surface that the shadow must not reach it, so it shows
    // that the parent isn't tinted as a whole.
    EXPECT_EQ(image.pixelColor(2, 2), QColor(Qt::white));
}

struct ButtonCase
{
    const char* name;
    DSButtonStyle style;
    DSTextStyle text;
    // Padding above the text and again below it; the test counts it twice. With 12, the button is
    // 24 higher than its text.
    int verticalPadding;
    QColor fill;
};

class DSButtonRender : public ::testing::TestWithParam<ButtonCase>
{};

TEST_P(DSButtonRender, HeightFollowsTextAndPaddingAndFillIsTheToken)
{
    const ButtonCase& c = GetParam();
    DSButton button(QStringLiteral("Сохранить"), c.style);
    const QImage image = RenderCheck::render(button);
    EXPECT_EQ(button.sizeHint().height(), textHeight(c.text) + 2 * c.verticalPadding) << c.name;
    // The sample lies in the top padding, above the letters: a padding of 12 gives y = 2 + 6 = 8,
    // and 7 gives y = 2 + 3 = 5. Taking x as half the height plus 2 clears the left corner even if
    // the ends are full half circles. The last argument loosens the colour comparison.
    EXPECT_TRUE(
        RenderCheck::near(image.pixelColor(image.height() / 2 + 2, 2 + c.verticalPadding / 2), c.fill, 4))
        << c.name << " " << image.pixelColor(image.height() / 2 + 2, 2).name().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Styles, DSButtonRender,
                         ::testing::Values(ButtonCase{"large", DSPrimaryButtonStyle{}, DSTextStyle::button,
                                                      12, DSColors::dsPrimary()},
                                           ButtonCase{"compact", DSPrimaryButtonStyle{DSButtonSize::compact},
                                                      DSTextStyle::controlStrong, 7, DSColors::dsPrimary()},
                                           ButtonCase{"secondary", DSSecondaryButtonStyle{},
                                                      DSTextStyle::control, 7, DSColors::dsSurface()}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(DSRender, IconButtonTileAndTooltip)
{
    DSIconButton plain(QStringLiteral("pencil"));
    DSIconButton helped(QStringLiteral("trash"), true, QStringLiteral("Удалить"));
    const QImage image = RenderCheck::render(plain);
    EXPECT_EQ(image.size(), QSize(26, 26));
    EXPECT_TRUE(RenderCheck::near(image.pixelColor(4, 4), DSColors::dsFill()));
    EXPECT_TRUE(plain.toolTip().isEmpty());
    EXPECT_EQ(helped.toolTip(), QStringLiteral("Удалить"));
    // The same flag that marks the button as destructive turns its symbol to the danger colour;
    // the plain button above leaves it out.
    EXPECT_EQ(helped.symbolColor(), DSColors::dsDanger());
}

TEST(DSRender, CloseButtonReactsOnlyInsideItsCircle)
{
    DSCloseButton close;
    close.show();
    QSignalSpy clicked(&close, &QAbstractButton::clicked);
    // The button is 28 by 28, so its circle has radius 14 around (14, 14). The point (1, 1) is
    // about 18.4 from that centre: inside the widget's rectangle but outside the circle, so the
    // click must be ignored.
    QTest::mouseClick(&close, Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_EQ(clicked.count(), 0);
    QTest::mouseClick(&close, Qt::LeftButton, {}, QPoint(14, 14));
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_EQ(close.toolTip(), QStringLiteral("Закрыть"));
    const QImage image = RenderCheck::render(close);
    EXPECT_EQ(image.size(), QSize(28, 28));
    // This point is 9 to the left of the centre, well inside the circle and clear of the middle,
    // where the symbol is drawn.
    EXPECT_TRUE(RenderCheck::near(image.pixelColor(5, 14), DSColors::dsCloseFill()));
}

TEST(DSRender, BadgePaddingDependsOnTheIcon)
{
    DSBadge plain(QStringLiteral("Новое"));
    DSBadge withIcon(QStringLiteral("Новое"), DSBadgeTone::success, QStringLiteral("checkmark"));
    EXPECT_EQ(plain.leadingPadding(), 9);
    EXPECT_EQ(withIcon.leadingPadding(), 7);
    // The icon makes the badge 12 wider: the leading padding shrinks from 9 to 7, which is the -2,
    // and the icon's part adds 14. The text is the same in both, so its width cancels out.
    EXPECT_EQ(withIcon.sizeHint().width() - plain.sizeHint().width(), -2 + 9 + 5);
    const QImage image = RenderCheck::render(plain);
    // Inside the leading padding, before the first letter whatever the face.
    EXPECT_TRUE(RenderCheck::near(image.pixelColor(plain.leadingPadding() / 2, image.height() / 2),
                                  DSColors::dsBrandSoft()));
}

TEST(DSRender, TagIsUpperCaseOnItsFill)
{
    // The capitals come from the font, not from changing the string, so the tag can keep its text
    // as it was given.
    EXPECT_EQ(DSTag::tagFont().capitalization(), QFont::AllUppercase);
    DSTag tag(QStringLiteral("термин"));
    const QImage image = RenderCheck::render(tag);
    EXPECT_TRUE(RenderCheck::near(image.pixelColor(4, image.height() / 2), DSColors::dsTagFill()));
}

TEST(DSControls, SegmentedKeepsItsNaturalSize)
{
    DSSegmented empty({}, {});
    // With no segments, what is left is the track's own padding, 4 in each direction.
    EXPECT_EQ(empty.sizeHint(), QSize(4, 4));
    // The value 2 appears twice on purpose: selection goes by value, not by position, so both
    // segments light up.
    DSSegmented control(
        {{1, QStringLiteral("Замена")}, {2, QStringLiteral("Термин")}, {2, QStringLiteral("Ещё")}}, 2);
    EXPECT_FALSE(control.segments().at(0)->isSelected());
    EXPECT_TRUE(control.segments().at(1)->isSelected());
    EXPECT_TRUE(control.segments().at(2)->isSelected());
    QSignalSpy changed(&control, &DSSegmented::selectionChanged);
    // The clicked segment is already selected, and the click is still reported once.
    control.segments().at(1)->click();
    EXPECT_EQ(changed.count(), 1);
    // A value that no segment carries is accepted and simply leaves nothing selected.
    control.setSelection(7);
    for (DSSegmentButton* segment : control.segments()) {
        EXPECT_FALSE(segment->isSelected());
    }
}

TEST(DSControls, TabsWriteEveryClickAndUnderlineOnlyTheMatch)
{
    // The selection 9 matches no tab, so none starts out underlined. The second tab has a count of
    // 0, which differs from having no count: it is shown, giving "Команды 0".
    DSUnderlineTabs tabs({{1, QStringLiteral("Общие"), std::nullopt}, {2, QStringLiteral("Команды"), 0}}, 9);
    for (DSUnderlineTabItem* item : tabs.items()) {
        EXPECT_FALSE(item->isSelected());
    }
    QSignalSpy changed(&tabs, &DSUnderlineTabs::selectionChanged);
    tabs.items().at(1)->click();
    // The second click lands on a tab that is already selected and must still emit, so a listener
    // sees two signals.
    tabs.items().at(1)->click();
    EXPECT_EQ(changed.count(), 2);
    EXPECT_TRUE(tabs.items().at(1)->isSelected());
    ASSERT_TRUE(eventually([&] { return tabs.items().at(1)->underlineOpacity() == 1.0; }));
    EXPECT_EQ(tabs.items().at(0)->underlineOpacity(), 0.0);
    EXPECT_EQ(tabs.items().at(1)->text(), QStringLiteral("Команды 0"));
}

// A control built with a selection shows it at once; only a later change animates.
TEST(DSControls, TheInitialSelectionNeedsNoAnimation)
{
    DSSegmented segmented({{1, QStringLiteral("Замена")}, {2, QStringLiteral("Термин")}}, 2);
    EXPECT_EQ(segmented.segments().at(1)->pillOpacity(), 1.0);
    DSUnderlineTabs tabs({{1, QStringLiteral("Общие"), std::nullopt}, {2, QStringLiteral("Команды"), 0}}, 2);
    EXPECT_EQ(tabs.items().at(1)->underlineOpacity(), 1.0);

    segmented.setSelection(1);
    tabs.setSelection(1);

    // No event loop has run since setSelection(), so the fade can't have finished yet. A control
    // that jumped straight to its new look would already report 1.0 here.
    EXPECT_LT(segmented.segments().at(0)->pillOpacity(), 1.0) << "a change fades in";
    EXPECT_LT(tabs.items().at(0)->underlineOpacity(), 1.0) << "a change fades in";
}

// The selected pill lifts off the track: its shadow shows in the track's gap below it.
TEST(DSControls, TheSelectedPillCastsItsShadowOnTheTrack)
{
    DSSegmented segmented({{1, QStringLiteral("Замена")}, {2, QStringLiteral("Термин")}}, 2);
    segmented.resize(segmented.sizeHint());
    QImage image(segmented.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    // DrawChildren without the window background leaves the white fill showing wherever the
    // control paints nothing. render() also settles the pending layout of this unshown widget, so
    // the geometries are read after it.
    segmented.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);

    const QRect selected = segmented.segments().at(1)->geometry();
    const QRect other = segmented.segments().at(0)->geometry();
    // QRect::bottom() is the last row inside the rectangle, so the row below the pill is one
    // further. The unselected segment is sampled at the same height: both points share the track's
    // colour, and the difference that remains is the shadow.
    const int below = selected.bottom() + 1;
    EXPECT_LT(qGray(image.pixel(selected.center().x(), below)),
              qGray(image.pixel(other.center().x(), below)));
}

TEST(DSControls, DropdownShowsTheFirstMatchAndChecksIt)
{
    DSDropdown dropdown({{"system", QStringLiteral("Как в системе")},
                         {"ru", QStringLiteral("Русский")},
                         {"ru", QStringLiteral("Ещё русский")}},
                        "ru");
    // Two options share the value "ru", and the first one supplies both the title and the checked
    // entry.
    EXPECT_EQ(dropdown.selectedTitle(), QStringLiteral("Русский"));
    // The menu is built without a parent, so the unique_ptr is what deletes it.
    std::unique_ptr<QMenu> menu(dropdown.buildMenu(nullptr));
    ASSERT_EQ(menu->actions().size(), 3);
    EXPECT_FALSE(menu->actions().at(0)->isChecked());
    EXPECT_TRUE(menu->actions().at(1)->isChecked());
    QSignalSpy changed(&dropdown, &DSDropdown::selectionChanged);
    menu->actions().at(0)->trigger();
    EXPECT_EQ(dropdown.selection(), QVariant("system"));
    EXPECT_EQ(changed.count(), 1);
    // An unknown value is kept out of the title: it becomes empty rather than staying at the last
    // one shown.
    dropdown.setSelection("de");
    EXPECT_TRUE(dropdown.selectedTitle().isEmpty());
}

// The application's style sheet, taken away again after each test of it.
class InstalledControlStyle
{
public:
    // The member initialiser saves the old sheet before the body installs the new one; the other
    // way round would save the new sheet and restore nothing. Tests declare this object first, so
    // it is destroyed last, after their widgets, and also when an ASSERT returns early.
    InstalledControlStyle() : m_previous(qApp->styleSheet()) { DSControlStyle::install(); }
    ~InstalledControlStyle() { qApp->setStyleSheet(m_previous); }

private:
    QString m_previous;
};

TEST(DSControlStyle, ScrollBarsAreAThinHandleWithoutArrowButtons)
{
    InstalledControlStyle installed;
    QScrollArea area;
    auto* content = new QWidget;
    // Content of 2000 in an area 300 high makes the vertical bar necessary.
    content->setFixedSize(300, 2000);
    area.setWidget(content);
    area.resize(320, 300);
    area.show();
    QScrollBar* bar = area.verticalScrollBar();
    ASSERT_TRUE(eventually([&] { return bar->isVisible(); }));

    EXPECT_LE(bar->width(), DSControlStyle::kScrollBarExtent);
    // The option is filled in by hand because QScrollBar keeps its own initStyleOption()
    // protected. Range, page step and position must match the bar, since the style works out the
    // handle's rectangle from them.
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = Qt::Vertical;
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.pageStep = bar->pageStep();
    option.sliderPosition = bar->value();
    option.subControls = QStyle::SC_All;
    for (const QStyle::SubControl arrow : {QStyle::SC_ScrollBarAddLine, QStyle::SC_ScrollBarSubLine}) {
        // An empty rectangle means that the arrow takes up no room at all, not merely that it is
        // drawn invisibly.
        EXPECT_TRUE(bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, arrow, bar).isEmpty())
            << "arrow button " << int(arrow);
    }
    // The track is clear: the area's own background shows beside the handle.
    const QImage image = area.grab(bar->geometry()).toImage();
    const QRect handle =
        bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar);
    // The bar is at its start, so the handle sits at the top and the track is free below it. The
    // point is 40 under the handle, but at least 3 above the bar's end, so it stays inside the
    // image.
    const QPoint track(bar->width() / 2, std::min(bar->height() - 3, handle.bottom() + 40));
    const QColor behind = area.palette().color(QPalette::Window);
    EXPECT_EQ(image.pixelColor(track).rgb(), behind.rgb()) << "the track is not painted";
}

TEST(DSControlStyle, MenusHighlightInTheBrandTintAndLongListsScrollWithinABoundedHeight)
{
    InstalledControlStyle installed;
    QList<std::pair<QVariant, QString>> options;
    // With 120 entries the menu would grow far past the height limit if nothing bounded it, so the
    // check below has something to hold back.
    for (int i = 0; i < 120; ++i) {
        options.append({i, QStringLiteral("Язык %1").arg(i)});
    }
    DSDropdown dropdown(options, 0);
    std::unique_ptr<QMenu> menu(dropdown.buildMenu(nullptr));
    menu->popup(QPoint(10, 300));
    ASSERT_TRUE(eventually([&] { return menu->isVisible(); }));
    EXPECT_LE(menu->height(), DSControlStyle::kMenuMaxHeight);
    EXPECT_EQ(menu->y(), 300) << "the list opens where it was asked to, below its button";

    menu->setActiveAction(menu->actions().at(1));
    const QRect item = menu->actionGeometry(menu->actions().at(1));
    ASSERT_FALSE(item.isEmpty());
    // The sample is taken 4 in from the item's left edge, at mid height, to hit the highlight's
    // fill. Two checks follow because a light colour alone could still be the toolkit's own,
    // depending on the palette.
    const QColor highlight = menu->grab().toImage().pixelColor(item.left() + 4, item.center().y());
    const QColor toolkit = menu->palette().color(QPalette::Highlight);
    EXPECT_GT(highlight.lightness(), 200) << highlight.name().toStdString() << " is a light tint";
    EXPECT_NE(highlight.rgb(), toolkit.rgb()) << "not the toolkit's own highlight";

    // An open popup takes every key of the process: the tests after this one type into editors.
    menu->close();
    EXPECT_TRUE(eventually([] { return QApplication::activePopupWidget() == nullptr; }));
}

// Figures that count up are drawn in the interface face, not in a family of their own, and keep
// their width whichever digits they show.
TEST(DSControls, NumericLabelsKeepTheInterfaceFaceAndAnEvenWidth)
{
    // Without the font Qt would substitute another family and the family check would fail for
    // reasons outside the code, so the test is skipped instead.
    if (!KSFont::interfaceFamilyInstalled()) {
        GTEST_SKIP() << "Inter is not installed (scripts/setup-deps installs fonts-inter)";
    }
    for (const DSTextStyle style : {DSTextStyle::statLarge, DSTextStyle::statMedium}) {
        DSLabel narrow(QStringLiteral("1 111"));
        narrow.setTextStyle(style, true);
        // Both strings have four digits and one space, so they are equally wide only if the digits
        // share one width. In proportional figures the ones of "1 111" would usually come out
        // narrower.
        DSLabel wide(QStringLiteral("4 890"));
        wide.setTextStyle(style, true);
        // QFontInfo names the face that is really used, where QFont would only repeat the family
        // that was asked for.
        EXPECT_EQ(QFontInfo(narrow.textFont()).family(), QStringLiteral("Inter"));
        EXPECT_EQ(narrow.sizeHint().width(), wide.sizeHint().width()) << int(style);
    }
}

// A label measured, then changed, answers the sizes of its new text and look: the same as a label
// made with them, at every width it is asked.
TEST(DSControls, LabelsMeasureTheirTextAnewAfterEveryChange)
{
    const QString first = QStringLiteral("Диктовка и голосовой помощник");
    const QString second =
        QStringLiteral("Говорите — текст появится там, где стоит курсор, в любом приложении");
    struct Change
    {
        const char* name;
        std::function<void(DSLabel&)> apply;
        // Tells the comparison label whether to use even figures; unlike the text, font and line
        // spacing, this isn't read back from the changed label.
        bool evenFigures = false;
    };
    const std::vector<Change> changes = {
        {"text", [&](DSLabel& label) { label.setText(second); }},
        {"style", [](DSLabel& label) { label.setTextStyle(DSTextStyle::h1); }},
        {"explicit font", [](DSLabel& label) { label.setExplicitFont(KSFont::ksSystem(22, QFont::Bold)); }},
        {"line spacing", [](DSLabel& label) { label.setExtraLineSpacing(9); }},
        {"even figures", [](DSLabel& label) { label.setEvenFigures(true); }, true},
    };
    for (const auto& [name, change, evenFigures] : changes) {
        // The digits at the end give the even-figures change something to act on; the words alone
        // contain none.
        DSLabel measured(first + QStringLiteral(" 1 111 4 890"));
        measured.setWrapping(true);
        // The results are dropped on purpose. Asking first gives the label the chance to remember
        // its sizes, so a change that failed to discard them would show up as stale answers below.
        measured.sizeHint();
        for (const int width : {80, 160, 400}) {
            measured.heightForWidth(width);
        }
        change(measured);

        // The reference label takes its text, font and spacing from the changed one but has never
        // been measured, so it can't hold an old size.
        DSLabel fresh(measured.text());
        fresh.setWrapping(true);
        fresh.setExplicitFont(measured.textFont());
        fresh.setExtraLineSpacing(measured.extraLineSpacing());
        fresh.setEvenFigures(evenFigures);
        EXPECT_EQ(measured.sizeHint(), fresh.sizeHint()) << name;
        for (const int width : {80, 160, 400}) {
            EXPECT_EQ(measured.heightForWidth(width), fresh.heightForWidth(width)) << name << " at " << width;
        }
    }
}

TEST(DSControls, FormSectionDrawsOneRuleBetweenNeighbours)
{
    DSFormSection one(std::nullopt, {new DSFormRow(QStringLiteral("A"), std::nullopt, nullptr)});
    EXPECT_EQ(one.ruleCount(), 0);
    DSFormSection three(QStringLiteral("Общие"), {new DSFormRow(QStringLiteral("A"), std::nullopt, nullptr),
                                                  new DSFormRow(QStringLiteral("B"), std::nullopt, nullptr),
                                                  new DSFormRow(QStringLiteral("C"), std::nullopt, nullptr)});
    // Rules stand between rows and not around them: n rows need n - 1, so three give two and a
    // single row gives none.
    EXPECT_EQ(three.ruleCount(), 2);
}

TEST(DSControls, TextAreaPlaceholderAndMinimumHeight)
{
    DSTextArea area(QStringLiteral("Опишите"));
    EXPECT_EQ(area.minimumHeight(), 110);
    EXPECT_TRUE(area.isPlaceholderShown());
    // Spaces count as text, so the prompt disappears for them; only a truly empty text brings it
    // back.
    area.setText(QStringLiteral("  "));
    EXPECT_FALSE(area.isPlaceholderShown());
    area.setText({});
    EXPECT_TRUE(area.isPlaceholderShown());
    DSTextArea short_(QStringLiteral("x"), {}, 74);
    EXPECT_EQ(short_.minimumHeight(), 74);
}

// The prompt stands where typing starts: the empty editor's caret is at the placeholder's first
// letter, 14 points in and 12 down, so the text does not jump when the first letter comes.
TEST(DSControls, TextAreaTypesWhereItsPlaceholderStands)
{
    DSTextArea area(QStringLiteral("Опишите"));
    area.resize(320, 110);
    area.show();
    auto* edit = area.findChild<QPlainTextEdit*>();
    ASSERT_NE(edit, nullptr);
    // The cursor rectangle is in viewport coordinates and has to be mapped to the whole area
    // before it can be compared with the 14 and 12 measured from the control's corner.
    const QPoint caret = edit->viewport()->mapTo(&area, edit->cursorRect().topLeft());
    EXPECT_NEAR(caret.x(), 14, 1);
    EXPECT_NEAR(caret.y(), 12, 1);
}

// The undo history is the user's: typing, undoing and typing again edits where the cursor is, and
// the line spacing is never a step of its own.
TEST(DSControls, TextAreaUndoesTheUsersTypingOnly)
{
    ASSERT_EQ(QApplication::activePopupWidget(), nullptr) << "a popup would take the keys typed here";
    DSTextArea area(QStringLiteral("Опишите"), QStringLiteral("line one\nline two"));
    auto* edit = area.findChild<QPlainTextEdit*>();
    ASSERT_NE(edit, nullptr);
    EXPECT_FALSE(edit->document()->isUndoAvailable()) << "new text has no history";
    QTextCursor cursor = edit->textCursor();
    // Position 4 is right after "line", in the middle of the text, so an edit that moved the
    // cursor to the start or the end would be noticed.
    cursor.setPosition(4);
    edit->setTextCursor(cursor);
    QSignalSpy changes(&area, &DSTextArea::textChanged);

    QTest::keyClicks(edit, QStringLiteral("X"));
    // Applying a format also makes the editor report a change, so line spacing set again after a
    // keystroke would show up here as a second signal.
    EXPECT_EQ(changes.count(), 1) << "one change per keystroke";
    edit->undo();
    EXPECT_EQ(area.text(), QStringLiteral("line one\nline two"));
    // After the undo the cursor must be back at 4, so the Y gives "lineY one".
    QTest::keyClicks(edit, QStringLiteral("Y"));
    EXPECT_EQ(area.text(), QStringLiteral("lineY one\nline two"));

    // Return splits the text into one more block. The loop then checks that the new block has the
    // same kind of line spacing as the others.
    QTest::keyClick(edit, Qt::Key_Return);
    for (QTextBlock block = edit->document()->begin(); block.isValid(); block = block.next()) {
        EXPECT_EQ(block.blockFormat().lineHeightType(), int(QTextBlockFormat::LineDistanceHeight));
    }
}

TEST(DSControls, TextFieldKeepsALongTextWhole)
{
    // QLineEdit cuts text at 32767 characters by default, so 40000, and then 80000, get through
    // only if the field raises that limit.
    const QString longText(40000, QLatin1Char('a'));
    DSTextField field(QStringLiteral("Фраза"), longText);
    EXPECT_EQ(field.text(), longText);
    field.setText(longText + longText);
    EXPECT_EQ(field.text().size(), 2 * longText.size());
}

// A half-point rule on an ordinary screen is a faint pixel row, not nothing.
TEST(DSControls, AHalfPointRuleShowsAtOneToOne)
{
    DSRule rule(QColor(0, 0, 0), 0.5);
    rule.resize(40, rule.sizeHint().height());
    QImage image(rule.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    rule.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    // The image starts out transparent, so any alpha in its bottom row comes from the rule. Half a
    // point covers the row partly, and the test asks only that it isn't rounded away to nothing.
    EXPECT_GT(qAlpha(image.pixel(20, image.height() - 1)), 0);
}

TEST(DSControls, ScaffoldCentresItsColumnInAWideWindow)
{
    auto* header = new QWidget;
    header->setMinimumHeight(10);
    DSScreenScaffold scaffold(header, new QWidget);
    RenderCheck::render(scaffold, QSize(1400, 600));
    const QPoint origin = header->mapTo(&scaffold, QPoint(0, 0));
    EXPECT_EQ(header->width(), DSScreenScaffold::maxColumnWidth);
    // The spare width is split evenly; an odd pixel may fall on either side.
    EXPECT_NEAR(origin.x(), (1400 - 1015 - 68) / 2.0 + 38, 1.0);
    EXPECT_EQ(origin.y(), 32);
}

// The scaffold paints nothing under its content: the screen's background shows through.
TEST(DSControls, ScaffoldLeavesItsScrolledContentUnfilled)
{
    DSScreenScaffold scaffold(new QWidget, new QWidget);
    auto* scroll = scaffold.findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    // QScrollArea::setWidget() switches this on for the widget it is given, so the scaffold has to
    // switch it off after that call, not before.
    EXPECT_FALSE(scroll->widget()->autoFillBackground());
    EXPECT_FALSE(scroll->viewport()->autoFillBackground());
}

TEST(DSControls, HeaderWithoutLeadHoldsTheTitleAlone)
{
    DSScreenHeader plain(QStringLiteral("mic"), QStringLiteral("Команды"), QStringLiteral("Заголовок"));
    // findChildren() searches the whole subtree, so a count of 1 also proves that no empty label
    // is left behind for the absent lead.
    EXPECT_EQ(plain.titleBlock()->findChildren<DSLabel*>().size(), 1);
    DSScreenHeader withLead(QStringLiteral("mic"), QStringLiteral("Команды"), QStringLiteral("Заголовок"),
                            QStringLiteral("Пояснение"), true);
    EXPECT_EQ(withLead.titleBlock()->findChildren<DSLabel*>().size(), 2);
}

} // namespace
