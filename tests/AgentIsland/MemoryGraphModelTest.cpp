/*
 * Steps the memory graph's layout by hand, so the model's tests need no timer, and then sends
 * mouse events to a view over the same model. A fixed graph and scripted random numbers make the
 * runs repeatable. The value that links the tests is alpha: a changed graph sets it to 1,
 * expanding a note sets it to 0.9, ticks cool it until the layout is settled, and a held note
 * keeps it at 0.25 or more. Positions, signals and the list of expanded notes show what each step
 * did.
 */
#include "Features/AgentIsland/MemoryGraphModel.h"
#include "Features/AgentIsland/MemoryGraphView.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// Joins a note's id and the index of an extra label into a child's id: the hub's third extra is
// "hub", this character, then "2".
const QChar sep(0x1F);

// A fixed vault: the conversation, a hub note linked to three others, one loose note; the hub has
// three extra labels.
KesMemoryGraph vault()
{
    KesMemoryGraph g;
    g.nodes = {{QStringLiteral("@now"), QStringLiteral("Этот разговор"), {0.5, 0.45}},
               {QStringLiteral("hub"), QStringLiteral("Проект"), {0.3, 0.3}},
               {QStringLiteral("a"), QStringLiteral("Заметка A"), {0.7, 0.2}},
               {QStringLiteral("b"), QStringLiteral("Заметка B"), {0.2, 0.8}},
               {QStringLiteral("c"), QStringLiteral("Заметка C"), {0.8, 0.7}},
               {QStringLiteral("loose"), QStringLiteral("Отдельно"), {0.9, 0.1}}};
    g.edges = {{QStringLiteral("@now"), QStringLiteral("hub")},
               {QStringLiteral("hub"), QStringLiteral("a")},
               {QStringLiteral("hub"), QStringLiteral("b")},
               {QStringLiteral("hub"), QStringLiteral("c")}};
    g.extras.insert(QStringLiteral("hub"), {QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")});
    return g;
}

double distance(const MemoryGraphModel& m, const QString& a, const QString& b)
{
    const auto& p = m.points();
    return std::hypot(p[a].x - p[b].x, p[a].y - p[b].y);
}

// A constant source makes spawn directions predictable: 0.25 of a full turn is π/2, the angle the
// expansion test expects.
MemoryGraphModel::Random fixedRandom()
{
    return [] { return 0.25; };
}

} // namespace

TEST(MemoryGraphModel, LoadPlacesNotesAtTheirSeedsAndIgnoresAnEqualGraph)
{
    MemoryGraphModel m(fixedRandom());
    m.load(vault());
    // Seeds are fractions of the canvas: 0.5 × 652 = 326 across and 0.45 × 190 = 85.5 down.
    EXPECT_EQ(m.points()[QStringLiteral("@now")].x, 326);
    EXPECT_EQ(m.points()[QStringLiteral("@now")].y, 85.5);
    EXPECT_EQ(m.degree(QStringLiteral("hub")), 4);
    EXPECT_EQ(m.degree(QStringLiteral("loose")), 0);

    // Cools alpha away from 1 first, so a load that wrongly restarted the layout would be noticed.
    for (int i = 0; i < 50; ++i)
        m.tick();
    const double cooled = m.alpha();
    // A copy, so the later comparison is with the place before the reload.
    const auto moved = m.points()[QStringLiteral("a")];
    m.load(vault());
    EXPECT_EQ(m.alpha(), cooled);

    KesMemoryGraph renamed = vault();
    // A changed label alone makes the graph unequal, which restarts the layout but keeps the
    // notes' places.
    renamed.nodes[2].label = QStringLiteral("Новое имя");
    m.load(renamed);
    EXPECT_EQ(m.alpha(), 1.0);
    EXPECT_EQ(m.points()[QStringLiteral("a")].x, moved.x) << "a surviving note keeps its place";
    EXPECT_EQ(m.label(QStringLiteral("a")), QStringLiteral("Новое имя"));
    EXPECT_EQ(m.label(QStringLiteral("unknown")), QStringLiteral("unknown"));
}

TEST(MemoryGraphModel, ExpandingSpawnsChildrenBesideTheNoteAndCollapsingRemovesThem)
{
    MemoryGraphModel m(fixedRandom());
    m.load(vault());
    // More than the 366 ticks this graph needs to settle, so any reheating by the calls below
    // would show in alpha.
    for (int i = 0; i < 400; ++i)
        m.tick();
    const double settled = m.alpha();
    QSignalSpy expandedSpy(&m, &MemoryGraphModel::expandedChanged);

    m.toggle(QStringLiteral("loose")); // no extras
    // A child's id is no note that can be expanded, so this must leave alpha and the signal count
    // alone, like a note without extras.
    m.toggle(QStringLiteral("hub") + sep + QStringLiteral("0"));
    EXPECT_EQ(m.alpha(), settled);
    EXPECT_EQ(expandedSpy.count(), 0);

    m.toggle(QStringLiteral("hub"));
    EXPECT_EQ(m.alpha(), 0.9);
    const QString kid = QStringLiteral("hub") + sep + QStringLiteral("2");
    // Six notes plus three extras. This one is an assertion because the checks below read the last
    // child.
    ASSERT_EQ(m.ids().size(), 9);
    EXPECT_EQ(m.ids().last(), kid);
    EXPECT_EQ(m.edges().last(), (QStringList{QStringLiteral("hub"), kid}));
    EXPECT_EQ(m.degree(QStringLiteral("hub")), 7);
    EXPECT_EQ(m.degree(kid), 1);
    EXPECT_NEAR(distance(m, QStringLiteral("hub"), kid), 6, 1e-9);
    const auto spawn = m.points()[kid];
    // At the angle π/2 the sideways speed is practically 0 and the downward speed is 2, so the
    // child leaves the hub vertically.
    EXPECT_NEAR(spawn.vx, 2.5 * std::cos(std::numbers::pi / 2), 1e-9);
    EXPECT_NEAR(spawn.vy, 2.0 * std::sin(std::numbers::pi / 2), 1e-9);
    EXPECT_TRUE(spawn.born.isValid());
    EXPECT_EQ(m.label(kid), QStringLiteral("z"));
    EXPECT_TRUE(MemoryGraphModel::isKid(kid));

    m.toggle(QStringLiteral("hub"));
    EXPECT_EQ(m.ids().size(), 6);
    EXPECT_FALSE(m.points().contains(kid));
    // The three edges to the children go with them, taking the degree from 7 back to 4.
    EXPECT_EQ(m.degree(QStringLiteral("hub")), 4);

    // A reload without the note's extras forgets the expansion.
    m.toggle(QStringLiteral("hub"));
    KesMemoryGraph plain = vault();
    plain.extras.clear();
    m.load(plain);
    EXPECT_TRUE(m.expanded().isEmpty());
    EXPECT_EQ(m.ids().size(), 6);
}

TEST(MemoryGraphModel, LayoutConvergesOnAFixedVault)
{
    MemoryGraphModel m(fixedRandom());
    m.load(vault());
    int ticks = 0;
    // The cap ends the loop if the layout never cools; the exact count below then fails instead of
    // the test hanging.
    while (!m.isSettled() && ticks < 1000) {
        m.tick();
        ++ticks;
    }
    // Pins the cooling rate and the settling threshold together: changing either one can shift
    // this number.
    EXPECT_EQ(ticks, 366);
    const auto before = m.points();
    m.tick();
    for (const QString& id : m.ids()) {
        // Compared exactly, because a tick on a settled layout must not move a note at all.
        EXPECT_EQ(m.points()[id].x, before[id].x) << id.toStdString();
        const auto& p = m.points()[id];
        EXPECT_TRUE(p.x >= 10 && p.x <= 642 && p.y >= 10 && p.y <= 182) << id.toStdString();
    }
    // Linked notes end near their spring length; no two notes lie on top of each other.
    for (const char* leaf : {"a", "b", "c", "@now"}) {
        const double d = distance(m, QStringLiteral("hub"), QString::fromLatin1(leaf));
        EXPECT_GT(d, 40) << leaf;
        EXPECT_LT(d, 200) << leaf;
    }
    // Starting j after i visits each pair once, 15 pairs for six notes, and never compares a note
    // with itself.
    for (qsizetype i = 0; i < m.ids().size(); ++i)
        for (qsizetype j = i + 1; j < m.ids().size(); ++j)
            EXPECT_GT(distance(m, m.ids()[i], m.ids()[j]), 20);
}

TEST(MemoryGraphModel, CoincidingNodesArePushedApartAndPositionsStayOnTheCanvas)
{
    KesMemoryGraph g;
    // Two notes on one point have no direction between them to be pushed along, and the third is
    // seeded outside the canvas.
    g.nodes = {{QStringLiteral("p"), QStringLiteral("P"), {0.5, 0.5}},
               {QStringLiteral("q"), QStringLiteral("Q"), {0.5, 0.5}},
               {QStringLiteral("far"), QStringLiteral("F"), {2.0, -1.0}}};
    int draws = 0;
    // Draws alternate between 0.9 and 0.1, so successive random numbers differ, unlike those of
    // the constant source.
    MemoryGraphModel m([&draws] { return (++draws % 2) ? 0.9 : 0.1; });
    m.load(g);
    m.tick();
    EXPECT_GT(distance(m, QStringLiteral("p"), QStringLiteral("q")), 0);
    m.move(QStringLiteral("p"), {-500, 9999});
    // A move is clamped to the same limits as the layout: x from 10 to 642 and y from 10 to 182.
    EXPECT_EQ(m.points()[QStringLiteral("p")].x, 10);
    EXPECT_EQ(m.points()[QStringLiteral("p")].y, 182);
    for (int i = 0; i < 400; ++i)
        m.tick();
    for (const auto& p : m.points())
        EXPECT_TRUE(p.x >= 10 && p.x <= 642 && p.y >= 10 && p.y <= 182);
}

TEST(MemoryGraphModel, HitTestDragAndNeighbourhood)
{
    MemoryGraphModel m(fixedRandom());
    m.load(vault());
    const auto hub = m.points()[QStringLiteral("hub")];
    // The hit radius is 12 and includes its edge; a thousandth more misses.
    EXPECT_EQ(m.nodeAt({hub.x + 12, hub.y}), QStringLiteral("hub"));
    EXPECT_EQ(m.nodeAt({hub.x + 12.001, hub.y}), std::nullopt);

    m.setDragging(QStringLiteral("hub"));
    m.move(QStringLiteral("hub"), {100, 100});
    // Far more ticks than settling takes, to show that a held note stays put with no speed and
    // keeps the layout warm.
    for (int i = 0; i < 600; ++i)
        m.tick();
    EXPECT_EQ(m.points()[QStringLiteral("hub")].x, 100);
    EXPECT_EQ(m.points()[QStringLiteral("hub")].vx, 0);
    EXPECT_GE(m.alpha(), 0.25);
    EXPECT_FALSE(m.isSettled());
    m.setDragging(std::nullopt);
    // An id that is not in the graph must be tolerated.
    m.move(QStringLiteral("nobody"), {1, 1});

    // With nothing hovered even the unlinked note counts as near; hovering the hub below narrows
    // this to the hub and its neighbours.
    EXPECT_TRUE(m.isNear(QStringLiteral("loose")));
    QSignalSpy hoverSpy(&m, &MemoryGraphModel::hoverChanged);
    m.setHover(QStringLiteral("hub"));
    // Repeating the same hover must not signal again.
    m.setHover(QStringLiteral("hub"));
    EXPECT_EQ(hoverSpy.count(), 1);
    EXPECT_TRUE(m.isNear(QStringLiteral("hub")));
    EXPECT_TRUE(m.isNear(QStringLiteral("a")));
    EXPECT_TRUE(m.isNear(QStringLiteral("@now")));
    EXPECT_FALSE(m.isNear(QStringLiteral("loose")));
}

TEST(MemoryGraphView, ClickTogglesDragMovesAndPopInFollowsAge)
{
    MemoryGraphModel m(fixedRandom());
    m.load(vault());
    MemoryGraphView view(m, [] { return QDateTime::currentDateTimeUtc(); });
    EXPECT_FALSE(view.isAnimating());
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    EXPECT_TRUE(view.isAnimating());
    // Settles the layout before the hub's place is read, so that ticks of the running animation do
    // not move it away from the click.
    while (!m.isSettled())
        m.tick();
    const auto hub = m.points()[QStringLiteral("hub")];
    // Rounding shifts the point by at most half a pixel on each axis, well inside the hit radius
    // of 12.
    const QPoint at(int(std::lround(hub.x)), int(std::lround(hub.y)));

    QMouseEvent hoverAt(QEvent::MouseMove, QPointF(at), view.mapToGlobal(QPointF(at)), Qt::NoButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &hoverAt);
    EXPECT_EQ(m.hover(), QStringLiteral("hub"));
    QTest::mousePress(&view, Qt::LeftButton, {}, at);
    // Released one pixel away on both axes, which must still count as a click.
    QTest::mouseRelease(&view, Qt::LeftButton, {}, at + QPoint(1, 1));
    EXPECT_EQ(m.expanded(), QStringList{QStringLiteral("hub")});

    QTest::mousePress(&view, Qt::LeftButton, {}, at);
    // A move event names no button of its own; the held left button is passed in the buttons
    // state, which marks it as a drag.
    QMouseEvent drag(QEvent::MouseMove, QPointF(200, 120), view.mapToGlobal(QPointF(200, 120)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &drag);
    EXPECT_EQ(m.dragging(), QStringLiteral("hub"));
    EXPECT_EQ(m.points()[QStringLiteral("hub")].x, 200);
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(200, 120));
    EXPECT_EQ(m.dragging(), std::nullopt);
    EXPECT_EQ(m.expanded(), QStringList{QStringLiteral("hub")}) << "a drag does not toggle";

    // A press on empty canvas moves and toggles nothing.
    QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(640, 185));
    // The move ends where the hub was just dropped, so a view that picked up notes on a move
    // rather than on the press would fail here.
    QApplication::sendEvent(&view, &drag);
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(200, 120));
    EXPECT_EQ(m.dragging(), std::nullopt);
    EXPECT_EQ(m.expanded(), QStringList{QStringLiteral("hub")});

    EXPECT_EQ(MemoryGraphView::popScale(0), 0);
    // The pop overshoots to 1.25 at 0.315, which is 0.7 × 0.45, and is back to full size at 0.45.
    EXPECT_NEAR(MemoryGraphView::popScale(0.315), 1.25, 1e-9);
    EXPECT_EQ(MemoryGraphView::popScale(0.45), 1.0);
    EXPECT_NEAR(MemoryGraphView::pulse(0), 1.0, 1e-12);
    EXPECT_NEAR(MemoryGraphView::pulse(1.6), 0.75, 1e-12);

    // Painting happens with the hub still expanded, so the drawing code meets child notes as well.
    const QImage image = view.grab().toImage();
    EXPECT_FALSE(image.isNull());
    view.hide();
    EXPECT_FALSE(view.isAnimating());
}
