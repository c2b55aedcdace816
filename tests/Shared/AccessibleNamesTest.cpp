/*
 * Asks Qt's accessibility layer for the names of text widgets and compares them with the text set
 * last. The factories that supply those names are installed before each test, ahead of the first
 * query. One test changes the text of plain marks, the other the value of a figure that counts up.
 */
#include "Shared/Components/HighlightedText.h"
#include "Shared/Styles/Controls/DSAccessibility.h"
#include "Shared/Styles/Controls/DSCountUp.h"
#include "Shared/Styles/Controls/DSLabel.h"

#include <QAccessible>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace {

// A mark whose text changes after a screen reader has first asked for it: the name it hears must be
// the text shown now, not the text of that first question.
struct RenamedMark
{
    // Names the widget in failure messages, since the marks share one loop.
    const char* what;
    std::function<std::unique_ptr<QWidget>(const QString&)> make;
    // Casts to the type that make built, so the two functions of one mark must always name the
    // same class.
    std::function<void(QWidget&, const QString&)> setText;
};

class AccessibleNamesTest : public ::testing::Test
{
protected:
    void SetUp() override { DSAccessibility::install(); }
};

TEST_F(AccessibleNamesTest, AMarksNameFollowsItsText)
{
    const RenamedMark marks[] = {
        {"DSLabel", [](const QString& text) { return std::make_unique<DSLabel>(text); },
         [](QWidget& widget, const QString& text) { static_cast<DSLabel&>(widget).setText(text); }},
        {"HighlightedText",
         [](const QString& text) { return std::make_unique<HighlightedText>(text, std::nullopt); },
         [](QWidget& widget, const QString& text) { static_cast<HighlightedText&>(widget).setText(text); }},
    };
    for (const RenamedMark& mark : marks) {
        std::unique_ptr<QWidget> widget = mark.make(QStringLiteral("Начать запись"));
        // Qt keeps the interface it creates for a widget and returns it to later queries. Asking
        // before the text changes is therefore what would expose a name copied at creation.
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget.get());
        ASSERT_NE(accessible, nullptr) << mark.what;
        EXPECT_EQ(accessible->role(), QAccessible::StaticText) << mark.what;
        EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Начать запись")) << mark.what;

        mark.setText(*widget, QStringLiteral("Остановить · 00:02"));
        EXPECT_EQ(QAccessible::queryAccessibleInterface(widget.get())->text(QAccessible::Name),
                  QStringLiteral("Остановить · 00:02"))
            << mark.what;
        // An emptied mark must have an empty name and not fall back to its earlier text.
        mark.setText(*widget, QString());
        EXPECT_EQ(QAccessible::queryAccessibleInterface(widget.get())->text(QAccessible::Name), QString())
            << mark.what;
    }
}

// A figure counting up is heard as its value, never as a step of the count.
TEST_F(AccessibleNamesTest, ACountingFigureIsHeardAsItsValue)
{
    DSCountUp figure(
        42, [](double value) { return QString::number(qRound(value)); }, 0);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&figure);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("42"));
    figure.setValue(7);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("7"));
    // The visible text is still on its way to the new value: at a progress of 0.5 it would be 3.5,
    // rounded to "4", while the name already says "7".
    EXPECT_EQ(figure.text(), QString::number(qRound(7 * figure.progress())));
}

} // namespace
