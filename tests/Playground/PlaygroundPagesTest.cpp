/*
 * Drives the playground pages as a user would, with clicks and hover events, and reads the outcome
 * back through their accessors. The chart functions are plain arithmetic and are checked without a
 * widget. State that must change at once is checked directly after the event. State that settles
 * later, such as counting figures, colours and discarded content, is polled with eventually, which
 * keeps the event loop running meanwhile. The order of steps within a test matters, since later
 * checks build on the state earlier clicks left.
 */
#include "PreviewSupport/Playground/DSComponentsPlayground.h"
#include "PreviewSupport/Playground/DSMotionPlayground.h"
#include "PreviewSupport/Playground/DSPlayground.h"
#include "PreviewSupport/Playground/PlaygroundCommandRow.h"
#include "PreviewSupport/Playground/PlaygroundHeatmap.h"
#include "PreviewSupport/Playground/PlaygroundSheet.h"
#include "PreviewSupport/Playground/PlaygroundSparkline.h"
#include "PreviewSupport/Playground/RecognitionRow.h"
#include "Shared/Styles/Controls/DSCountUp.h"
#include "Shared/Styles/Controls/DSIconButton.h"
#include "Shared/Styles/Controls/DSLabel.h"
#include "Shared/Styles/Controls/DSSegmentButton.h"
#include "Shared/Styles/Controls/DSSegmented.h"
#include "Shared/Styles/Controls/DSSheetPresenter.h"
#include "Shared/Styles/Controls/DSSurfaceFrame.h"
#include "Shared/Styles/Controls/DSSwitch.h"
#include "Shared/Styles/Controls/DSUnderlineTabItem.h"
#include "Shared/Styles/Controls/DSUnderlineTabs.h"
#include "Shared/Styles/DSColors.h"

#include <QEnterEvent>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

namespace {

constexpr int kPlaygroundCeilingMs = 5000;

// The ceiling is a limit and not a delay: qWaitFor returns as soon as the condition holds, so a
// passing check costs just the time the change takes.
bool eventually(const std::function<bool()>& condition)
{
    return QTest::qWaitFor(condition, kPlaygroundCeilingMs);
}

// Sends the enter or leave event straight to the widget, so the tests do not depend on where the
// real pointer is. sendEvent delivers before it returns and does not take ownership, which is why
// the events can live on the stack.
void hoverOver(QWidget* widget, bool inside)
{
    if (inside) {
        QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QCoreApplication::sendEvent(widget, &enter);
        return;
    }
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(widget, &leave);
}

// Gathers what the counters below root show at this moment, at any depth; while they are still
// counting, these are intermediate figures.
QStringList countUpTexts(QWidget* root)
{
    QStringList texts;
    for (const DSCountUp* count : root->findChildren<DSCountUp*>()) {
        texts.append(count->text());
    }
    return texts;
}

} // namespace

TEST(PlaygroundChartsTest, TheHeatmapPatternAndTheSparklineBarsAreFixed)
{
    // One tally per level, indexed by the level itself, so levels must stay within 0 to 4.
    QList<int> counts(5, 0);
    for (int week = 0; week < PlaygroundHeatmap::kWeeks; ++week) {
        for (int day = 0; day < PlaygroundHeatmap::kDays; ++day) {
            const int level = PlaygroundHeatmap::level(day, week);
            ++counts[level];
            // The order of the branches matters: day 5 of week 52 also satisfies week >= 45, but
            // must be empty and not at least 2.
            if (week < 6 || (week == 52 && day > 3)) {
                EXPECT_EQ(level, 0) << week << "/" << day;
            } else if (week >= 45) {
                EXPECT_GE(level, 2) << week << "/" << day;
            }
        }
    }
    // The tallies add up to 371, which is 53 weeks of 7 days. Of the 115 empty cells, 42 are the
    // first six weeks and 3 are the last days of the final week.
    EXPECT_EQ(counts, (QList<int>{115, 103, 102, 36, 15}));
    QList<int> topRow;
    for (int week = 0; week < 15; ++week) {
        topRow.append(PlaygroundHeatmap::level(0, week));
    }
    EXPECT_EQ(topRow, (QList<int>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 1, 0}));
    EXPECT_NEAR(PlaygroundHeatmap::cellDelay(0, 0), 0.28, 1e-9);
    EXPECT_NEAR(PlaygroundHeatmap::cellDelay(6, 52), 1.088, 1e-9);

    // Heights at full progress, each a share of the tallest bar's 34: the first, 11.9, is 0.35 of
    // it and the second, 17, is half.
    const QList<double> full{11.9, 17,    9.52,  21.08, 25.16, 15.3,  6.8,
                             18.7, 23.12, 27.88, 20.4,  30.6,  24.48, 34};
    for (int i = 0; i < 14; ++i) {
        // A bar that has not started to grow still stands 2 high.
        EXPECT_EQ(PlaygroundSparkline::barHeight(i, 0), 2) << i;
        EXPECT_NEAR(PlaygroundSparkline::barHeight(i, 1), full[i], 1e-9) << i;
    }
    EXPECT_NEAR(PlaygroundSparkline::barHeight(13, 0.955), 34, 1e-9) << "the last bar completes at 0.955";
    EXPECT_LT(PlaygroundSparkline::barHeight(13, 0.95), 34);
}

TEST(DSMotionPlaygroundTest, ReplayBuildsTheContentAnewAndTheSheetClosesOnlyFromItsBackdrop)
{
    DSMotionPlayground page;
    page.show();
    EXPECT_EQ(page.size(), DSMotionPlayground::kPageSize);
    const QStringList expected{"4 190", "22", "12ч 40м", "1 284", "14.7ч"};
    // Holds when the final figures are all on show at the same moment; their order and any further
    // counters do not matter.
    const auto allCounted = [&] {
        const QStringList figures = countUpTexts(page.content());
        return std::all_of(expected.begin(), expected.end(),
                           [&](const QString& f) { return figures.contains(f); });
    };
    EXPECT_TRUE(eventually(allCounted)) << countUpTexts(page.content()).join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(page.content()->findChildren<RecognitionRow*>().size(), 3);

    // QPointer turns null when its widget is destroyed, so the test can watch the old content go
    // without touching freed memory.
    QPointer<QWidget> first = page.content();
    page.sheetButton()->click();
    ASSERT_TRUE(page.isSheetOpen());
    PlaygroundSheet* sheet = page.sheet();
    page.sheetButton()->click();
    EXPECT_EQ(page.sheet(), sheet) << "a second press changes nothing";

    page.replayButton()->click();
    EXPECT_EQ(page.replayCount(), 1);
    // The new content is in place when the click returns, while the old one may be destroyed later
    // by the event loop, hence the wait below.
    EXPECT_NE(page.content(), first.data());
    EXPECT_TRUE(eventually([&] { return first.isNull(); })) << "the old content is gone";
    EXPECT_TRUE(page.isSheetOpen()) << "replaying leaves the sheet alone";
    // Has to follow the replay closely: once the new count ends, "4 190" is on show again. The
    // wait above stops as soon as the old content is gone.
    EXPECT_FALSE(countUpTexts(page.content()).contains(QStringLiteral("4 190"))) << "the figures count again";

    // Both clicks go to the sheet itself, so their position alone tells them apart: the panel's
    // centre leaves it open, while the point near the corner closes it.
    QTest::mouseClick(sheet, Qt::LeftButton, {}, sheet->panel()->geometry().center());
    EXPECT_TRUE(page.isSheetOpen()) << "a click on the panel does nothing";
    QTest::mouseClick(sheet, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(page.isSheetOpen());
}

TEST(RecognitionRowTest, TheCopyChipShowsOnlyWhileHoveredAndNeverResizesTheRow)
{
    // Stops the test before the index 2 below could run past the list.
    ASSERT_EQ(RecognitionRow::sampleTexts().size(), 3);
    RecognitionRow row(RecognitionRow::sampleTexts()[2]);
    // The width is fixed before the size is noted, so a difference after hovering can come from
    // the chip alone.
    row.setFixedWidth(400);
    row.show();
    const QSize size = row.size();
    EXPECT_FALSE(row.isChipShown());
    const QList<DSLabel*> labels = row.findChildren<DSLabel*>();
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [](const DSLabel* label) {
        return label->text() == QStringLiteral("8 сент., 22:21");
    }));
    hoverOver(&row, true);
    EXPECT_TRUE(row.isChipShown());
    EXPECT_TRUE(eventually([&] { return row.isHovered(); }));
    EXPECT_EQ(row.size(), size);
    // QRect::topRight lies at x + width - 1, hence the extra 1: in this row of width 400 the
    // chip's last column is 399 less the inset.
    EXPECT_EQ(row.chip()->geometry().topRight(),
              QPoint(row.width() - RecognitionRow::kChipInset - 1, RecognitionRow::kChipInset));
    hoverOver(&row, false);
    EXPECT_FALSE(row.isChipShown());
    EXPECT_LE(row.textLabel()->height(), row.textLabel()->maximumHeight()) << "at most two lines";
}

TEST(DSComponentsPlaygroundTest, StartsFromItsInitialStateAndSharesTheIndicatorWithItsSheet)
{
    using Indicator = DSComponentsPlayground::Indicator;
    DSComponentsPlayground page;
    page.resize(DSMotionPlayground::kPageSize);
    page.show();
    EXPECT_EQ(page.styleTab(), DSComponentsPlayground::StyleTab::commands);
    EXPECT_EQ(page.supportTab(), DSComponentsPlayground::SupportTab::open);
    EXPECT_EQ(page.indicator(), Indicator::apps);
    EXPECT_TRUE(page.launchAtLogin());
    EXPECT_FALSE(page.showInDock());
    EXPECT_EQ(page.commandsOn(), (QList<bool>{true, true}));
    EXPECT_FALSE(page.isSettingsOpen());
    EXPECT_EQ(page.settingsTab(), 0);
    EXPECT_EQ(page.supportTabs()->items().size(), 2);

    page.styleTabs()->items()[1]->click();
    EXPECT_EQ(page.styleTab(), DSComponentsPlayground::StyleTab::dict);
    EXPECT_EQ(page.indicator(), Indicator::apps) << "a tab changes nothing else";

    // The page and its sheet show one shared value. It must travel both ways: a choice on the page
    // is there when the sheet opens, and a choice in the sheet appears in the page's control.
    page.indicatorControl()->segments()[0]->click();
    EXPECT_EQ(page.indicator(), Indicator::all);
    page.openSheetButton()->click();
    ASSERT_TRUE(page.isSettingsOpen());
    ASSERT_NE(page.sheetIndicator(), nullptr);
    EXPECT_EQ(page.sheetIndicator()->selection().toInt(), int(Indicator::all));
    page.sheetIndicator()->segments()[2]->click();
    EXPECT_EQ(page.indicator(), Indicator::off);
    EXPECT_EQ(page.indicatorControl()->selection().toInt(), int(Indicator::off));
    page.sheetTabs()->items()[2]->click();
    EXPECT_EQ(page.settingsTab(), 2);

    page.setSettingsOpen(false);
    // The sheet may stay on screen for a while after it is told to close; waiting until it has
    // left makes the next click a true reopening.
    ASSERT_TRUE(eventually([&] { return !page.settingsSheet()->isOnScreen(); }));
    page.openSheetButton()->click();
    ASSERT_TRUE(page.isSettingsOpen());
    EXPECT_EQ(page.sheetTabs()->selection().toInt(), 2) << "the sheet opens on the last tab";
    EXPECT_EQ(page.sheetIndicator()->selection().toInt(), int(Indicator::off));
}

TEST(DSComponentsPlaygroundTest, ACommandRowSwitchesOnlyItsOwnEntryAndRevealsItsActionsOnHover)
{
    DSComponentsPlayground page;
    page.resize(DSMotionPlayground::kPageSize);
    page.show();
    const QList<PlaygroundCommandRow*> rows = page.commandRows();
    ASSERT_EQ(rows.size(), 2);
    rows[0]->toggle()->click();
    EXPECT_EQ(page.commandsOn(), (QList<bool>{false, true}));
    // The colour may take time to change. The second row is checked after this wait, so a change
    // that wrongly reached it as well has had time to show.
    EXPECT_TRUE(eventually([&] { return rows[0]->railColor() == DSColors::dsRailOff(); }));
    EXPECT_EQ(rows[1]->railColor(), DSColors::dsBrand());

    EXPECT_FALSE(rows[1]->areActionsShown());
    hoverOver(rows[1], true);
    EXPECT_TRUE(eventually([&] { return rows[1]->areActionsShown(); }));
    EXPECT_EQ(rows[1]->surface()->elevation(), DSElevation::rowHover);
    EXPECT_EQ(rows[1]->editButton()->toolTip(), QStringLiteral("Изменить"));
    EXPECT_EQ(rows[1]->deleteButton()->toolTip(), QStringLiteral("Удалить"));
    rows[1]->editButton()->click();
    rows[1]->deleteButton()->click();
    EXPECT_EQ(page.commandsOn(), (QList<bool>{false, true})) << "the actions do nothing";
    hoverOver(rows[1], false);
    EXPECT_TRUE(eventually([&] { return !rows[1]->areActionsShown(); }));
    EXPECT_EQ(rows[1]->surface()->elevation(), DSElevation::row);

    // The dock setting starts off, so a single click must turn it on.
    page.formSwitches()[1]->click();
    EXPECT_TRUE(page.showInDock());
}

TEST(DSPlaygroundTest, ThePageSwitchBuildsTheChosenPageAnew)
{
    DSPlayground playground;
    playground.show();
    EXPECT_EQ(playground.page(), DSPlayground::Page::motion);
    EXPECT_EQ(playground.pageSwitch()->selection().toInt(), int(DSPlayground::Page::motion));
    ASSERT_NE(playground.motionPage(), nullptr);
    QPointer<QWidget> motion = playground.currentPage();

    playground.pageSwitch()->segments()[1]->click();
    EXPECT_EQ(playground.page(), DSPlayground::Page::components);
    ASSERT_NE(playground.componentsPage(), nullptr);
    // Not polled, unlike the replayed content: the page left behind must be destroyed before the
    // click returns.
    EXPECT_TRUE(motion.isNull()) << "the page left is discarded";
    EXPECT_EQ(playground.componentsPage()->size(), DSMotionPlayground::kPageSize);
    // QRect::bottom is y + height - 1, so adding 1 gives the first line below the switch, and the
    // page starts kSwitchInset further down.
    EXPECT_EQ(playground.componentsPage()->y(),
              playground.pageSwitch()->geometry().bottom() + 1 + DSPlayground::kSwitchInset);

    // The open sheet belongs to the page that is about to be discarded, so leaving and coming back
    // must lose it. The page is fetched again afterwards because the earlier pointer no longer
    // leads to a live widget.
    playground.componentsPage()->setSettingsOpen(true);
    playground.pageSwitch()->segments()[0]->click();
    playground.pageSwitch()->segments()[1]->click();
    EXPECT_FALSE(playground.componentsPage()->isSettingsOpen()) << "a new page starts without the sheet";
}
