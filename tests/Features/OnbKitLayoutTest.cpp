/*
 * Checks the layout and look of the onboarding widgets by building each one directly and reading
 * back its geometry, colours, fonts and text. Row breaking is tested as plain arithmetic on sizes,
 * then again through a real layout with child widgets. Hover is simulated with events sent
 * straight to the widget, and selection and permission callbacks write to local variables that the
 * test compares. Fills and text colours are read right after the event, so these widgets must
 * change them without waiting for the event loop.
 */
#include "Features/Onboarding/OnbTopBar.h"
#include "Shared/Extensions/Color.h"
#include "Shared/Extensions/KSFont.h"
#include "Shared/OnboardingKit/Onb.h"
#include "Shared/OnboardingKit/OnbBack.h"
#include "Shared/OnboardingKit/OnbFlowLayout.h"
#include "Shared/OnboardingKit/OnbKeyBadge.h"
#include "Shared/OnboardingKit/OnbPermissionRow.h"
#include "Shared/OnboardingKit/OnbPill.h"
#include "Shared/OnboardingKit/OnbPillCloud.h"
#include "Shared/OnboardingKit/OnbSecondaryButton.h"
#include "Shared/OnboardingKit/OnbTitle.h"
#include "Shared/Styles/Controls/DSLabel.h"

#include <QEnterEvent>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

#include <limits>

namespace {

// sendEvent delivers before it returns, so the caller can check the hover look on its next line
// without moving a real pointer.
void sendHover(QWidget* widget, bool inside)
{
    if (inside) {
        QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QCoreApplication::sendEvent(widget, &enter);
        return;
    }
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(widget, &leave);
}

// One input for the row breaker with its expected result: rows holds indexes into sizes, and
// height includes the gaps between rows.
struct FlowCase
{
    const char* name;
    QList<QSizeF> sizes;
    double limit;
    QList<QList<int>> rows;
    double height;
};

// Rows break only when the next child would cross the limit; a sum equal to it still fits, and a
// child wider than the limit stands alone.
TEST(OnbFlowLayout, BreaksRowsAtTheLimit)
{
    // With a gap of 10, two 40-wide children need 40 + 10 + 40 = 90: they share a row at limit 90
    // and split at 89, where the height becomes 30 + 10 + 40 = 80. No children still gives one
    // empty row of height 0.
    const double inf = std::numeric_limits<double>::infinity();
    const QList<FlowCase> cases = {
        {"no children", {}, 100, {{}}, 0},
        {"one child", {{40, 30}}, 100, {{0}}, 30},
        {"exact fit", {{40, 30}, {40, 30}}, 90, {{0, 1}}, 30},
        {"one point short", {{40, 30}, {40, 40}}, 89, {{0}, {1}}, 80},
        {"oversized child alone", {{20, 10}, {200, 10}, {20, 10}}, 100, {{0}, {1}, {2}}, 50},
        {"oversized first", {{200, 10}, {20, 10}}, 100, {{0}, {1}}, 30},
        {"unlimited", {{40, 30}, {40, 40}, {40, 20}}, inf, {{0, 1, 2}}, 40},
    };
    for (const FlowCase& flow : cases) {
        const QList<OnbFlowLayout::Row> rows = OnbFlowLayout::arrange(flow.sizes, flow.limit, 10);
        QList<QList<int>> items;
        for (const auto& row : rows) {
            items.append(row.items);
        }
        EXPECT_EQ(items, flow.rows) << flow.name;
        EXPECT_DOUBLE_EQ(OnbFlowLayout::totalHeight(rows, 10), flow.height) << flow.name;
    }
}

TEST(OnbFlowLayout, CentresEveryRowAndTheBlock)
{
    QWidget host;
    auto* layout = new OnbFlowLayout(10, &host);
    QList<QWidget*> children;
    for (int width : {40, 40, 30}) {
        auto* child = new QWidget;
        child->setFixedSize(width, 20);
        layout->addWidget(child);
        children.append(child);
    }
    // Setting the geometry by hand runs the layout at once, so the host need not be shown.
    layout->setGeometry(QRect(0, 0, 100, 100));
    // Rows: [40, 40] (90 wide) and [30]; block height 50, so it starts at y 25.
    EXPECT_EQ(children[0]->geometry(), QRect(5, 25, 40, 20));
    // The 90-wide row leaves 10 of 100, so it starts at x 5 and the second child at 5 + 40 + 10 =
    // 55.
    EXPECT_EQ(children[1]->geometry(), QRect(55, 25, 40, 20));
    // x is (100 - 30) / 2 = 35, and y is 25 + 20 + 10 = 55, one row and one gap below the block's
    // top.
    EXPECT_EQ(children[2]->geometry(), QRect(35, 55, 30, 20)) << "the short row is centred";
}

TEST(OnbTopBar, ShowsTheProgressShareAndAnimatesLaterChanges)
{
    OnbTopBar bar;
    bar.resize(900, Onb::topBarHeight);
    bar.setProgress(1.0 / 9);
    EXPECT_DOUBLE_EQ(bar.progress(), 1.0 / 9) << "the first value is taken at once";
    bar.show();
    bar.setProgress(2.0 / 9);
    EXPECT_DOUBLE_EQ(bar.targetProgress(), 2.0 / 9);
    // No event loop has run since setProgress, so the animation cannot have reached its target
    // yet.
    EXPECT_LT(bar.progress(), 2.0 / 9) << "the line grows over time";
    EXPECT_EQ(bar.height(), 52);
}

TEST(OnbPillCloud, AClickReportsItsOptionOnceAndShowsOnlyWhatTheCallerSelects)
{
    // The cloud's callbacks capture these two by reference, so they are declared first and outlive
    // it. The null string matches neither option, so nothing starts selected.
    QString selected;
    QStringList toggled;
    OnbPillCloud cloud(
        {QStringLiteral("YouTube"), QStringLiteral("Reddit")},
        [&](const QString& option) { return option == selected; },
        [&](const QString& option) { toggled.append(option); });
    cloud.resize(400, 200);
    cloud.show();
    cloud.pill(QStringLiteral("Reddit"))->click();
    EXPECT_EQ(toggled, QStringList{QStringLiteral("Reddit")});
    EXPECT_FALSE(cloud.pill(QStringLiteral("Reddit"))->isSelected()) << "the caller did not select it";

    // The cloud cannot see this variable change; refresh() makes it ask the predicate again.
    selected = QStringLiteral("YouTube");
    cloud.refresh();
    EXPECT_TRUE(cloud.pill(QStringLiteral("YouTube"))->isSelected());
    EXPECT_FALSE(cloud.pill(QStringLiteral("Reddit"))->isSelected());
}

TEST(OnbPill, HoverLightensOnlyAnUnselectedPill)
{
    OnbPill pill(QStringLiteral("Почта"));
    EXPECT_EQ(pill.sizeHint().height(), 46);
    EXPECT_EQ(pill.currentFill(), Onb::pill());
    sendHover(&pill, true);
    EXPECT_EQ(pill.currentFill(), Color::hex(0xE6E6E6)) << "at once, without animation";

    // The second argument makes the pill selected from the start, and hovering must then leave its
    // dark fill and white text alone.
    OnbPill chosen(QStringLiteral("Почта"), true);
    sendHover(&chosen, true);
    EXPECT_EQ(chosen.currentFill(), Onb::text());
    EXPECT_EQ(chosen.currentTextColor(), QColor(Qt::white));
}

TEST(OnbTitle, TheEyebrowChangesTheSubtitlesMetrics)
{
    OnbTitle plain(QStringLiteral("Заголовок"), QStringLiteral("Пояснение"));
    EXPECT_EQ(plain.eyebrowLabel(), nullptr);
    // Point sizes are compared rather than whole fonts, so a change of weight or family does not
    // fail here.
    EXPECT_EQ(plain.subtitleLabel()->textFont().pointSizeF(), KSFont::ksSystem(14).pointSizeF());
    EXPECT_EQ(plain.subtitleLabel()->extraLineSpacing(), 0);

    OnbTitle withEyebrow(QStringLiteral("Заголовок"), QStringLiteral("Пояснение"), QStringLiteral("Шаг"));
    ASSERT_NE(withEyebrow.eyebrowLabel(), nullptr);
    EXPECT_EQ(withEyebrow.subtitleLabel()->textFont().pointSizeF(), KSFont::ksSystem(15).pointSizeF());
    EXPECT_EQ(withEyebrow.subtitleLabel()->extraLineSpacing(), 4);
    EXPECT_EQ(withEyebrow.titleLabel()->textFont().pointSizeF(), Onb::headline().pointSizeF());
}

TEST(OnbPermissionRow, AGrantedRowIsInertAndSaysSo)
{
    int asked = 0;
    OnbPermissionRow row(QStringLiteral("mic"), QStringLiteral("Микрофон"), QStringLiteral("Для диктовки"),
                         false, [&] { ++asked; });
    row.resize(500, 100);
    row.show();
    row.button()->click();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(row.button()->text(), QStringLiteral("Разрешить"));

    // Granting must change both the label and the enabled state, and the second click must leave
    // the count at 1.
    row.setGranted(true);
    row.button()->click();
    EXPECT_EQ(asked, 1) << "a granted permission asks nothing";
    EXPECT_EQ(row.button()->text(), QStringLiteral("Разрешено"));
    EXPECT_FALSE(row.button()->isEnabled());
}

TEST(OnbKitSmallViews, BadgeSecondaryButtonAndBackLinkFollowTheirRules)
{
    OnbKeyBadge badge(QStringLiteral("A"));
    EXPECT_EQ(badge.sizeHint().height(), 28);

    OnbSecondaryButton secondary(QStringLiteral("Выбрать"));
    EXPECT_EQ(secondary.sizeHint().height(), 46);
    EXPECT_EQ(secondary.currentFill(), Onb::pill());
    sendHover(&secondary, true);
    EXPECT_EQ(secondary.currentFill(), Color::hex(0xE6E6E6));
    // Leaving must restore the resting fill, so the hover colour cannot stick.
    sendHover(&secondary, false);
    EXPECT_EQ(secondary.currentFill(), Onb::pill());

    OnbBack back;
    EXPECT_EQ(back.text(), QStringLiteral("← Назад"));
    EXPECT_EQ(back.currentColor(), Onb::muted());
    sendHover(&back, true);
    EXPECT_EQ(back.currentColor(), Onb::text());
}

} // namespace
