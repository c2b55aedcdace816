/*
 * Turns a memory graph into points that move until they settle. A load or a toggle rebuilds the
 * id, label, edge and degree tables while keeping the points that stay, and each tick then moves
 * those points. Within a tick, repulsion and springs change only velocities and moveAll turns them
 * into positions, so it has to run last. The forces scale with m_alpha, which cools until ticks do
 * nothing; loading, toggling and moving a node raise it again.
 */
#include "Features/AgentIsland/MemoryGraphModel.h"

#include "Core/Base/AssignAndEmit.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Joins a note's id to the index of its child, as in note "a" giving "a", 0x1F, "0". An id
// containing this character counts as a child, so a note's own id must not hold it.
constexpr QChar kidSeparator(0x1F);
constexpr double centreX = 326;
constexpr double centreY = 95;
// The bounds leave 10 units free at the left, right and top and 8 at the bottom of the canvas.
constexpr double minX = 10;
constexpr double maxX = 642;
constexpr double minY = 10;
constexpr double maxY = 182;
// Cooling by 0.985 a tick from 1.0 gets here after about 366 ticks.
constexpr double settledAlpha = 0.004;
constexpr double draggingAlpha = 0.25;
constexpr double hitRadius = 12;

double clampX(double x)
{
    return std::min(maxX, std::max(minX, x));
}

double clampY(double y)
{
    return std::min(maxY, std::max(minY, y));
}

} // namespace

MemoryGraphModel::MemoryGraphModel(Random random, QObject* parent)
    : QObject(parent), m_random(random ? std::move(random)
                                       : Random([] { return QRandomGenerator::global()->generateDouble(); }))
{}

void MemoryGraphModel::setHover(const std::optional<QString>& id)
{
    if (m_hover == id)
        return;
    assignAndEmit(this, m_hover, id, &MemoryGraphModel::hoverChanged);
}

bool MemoryGraphModel::isSettled() const
{
    return m_alpha <= settledAlpha && !m_dragging;
}

bool MemoryGraphModel::isKid(const QString& id)
{
    return id.contains(kidSeparator);
}

void MemoryGraphModel::start(double alpha)
{
    m_alpha = std::max(m_alpha, alpha);
}

void MemoryGraphModel::load(const KesMemoryGraph& graph)
{
    // An equal graph keeps its positions and temperature. The second test lets a first graph
    // through even when it equals the default one.
    if (graph == m_graph && !m_ids.isEmpty())
        return;
    m_graph = graph;
    QStringList kept;
    for (const QString& id : std::as_const(m_expanded)) {
        if (m_graph.extras.contains(id))
            kept << id;
    }
    m_expanded = kept;
    emit expandedChanged();
    rebuild();
    start(1.0);
}

void MemoryGraphModel::rebuild()
{
    QStringList ids;
    QHash<QString, QString> labels;
    // A copy, so that child links stay out of m_graph, which load compares with the next graph.
    QList<QStringList> edges = m_graph.edges;
    for (const KesMemoryGraph::Node& node : std::as_const(m_graph.nodes)) {
        ids << node.id;
        labels.insert(node.id, node.label);
    }
    for (const QString& note : std::as_const(m_expanded)) {
        const QStringList texts = m_graph.extras.value(note);
        for (qsizetype i = 0; i < texts.size(); ++i) {
            const QString child = note + kidSeparator + QString::number(i);
            ids << child;
            labels.insert(child, texts[i]);
            edges << QStringList{note, child};
        }
    }
    // Seeds are fractions of the canvas: (0.5, 0.5) lands on (326, 95). Notes come before children
    // because a child starts from its parent's point, and their birth stays invalid, so they do
    // not pop in.
    for (const KesMemoryGraph::Node& node : std::as_const(m_graph.nodes)) {
        if (!m_points.contains(node.id))
            m_points.insert(node.id, Point{node.seed.x() * width, node.seed.y() * height, 0, 0, {}});
    }
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const QString& id : std::as_const(ids)) {
        if (m_points.contains(id))
            continue;
        const QString note = id.section(kidSeparator, 0, 0);
        const auto base = m_points.constFind(note);
        const double bx = base == m_points.constEnd() ? centreX : base->x;
        const double by = base == m_points.constEnd() ? centreY : base->y;
        // A child starts 6 units from its parent in a random direction and already moving
        // outwards: an angle of 0 gives an offset of (6, 0) and a velocity of (2.5, 0).
        const double theta = 2 * std::numbers::pi * m_random();
        m_points.insert(id, Point{bx + 6 * std::cos(theta), by + 6 * std::sin(theta), 2.5 * std::cos(theta),
                                  2.0 * std::sin(theta), now});
    }
    // Points without a label have left the graph. A collapsed child loses its place here and is
    // born anew when its note is expanded again.
    for (auto it = m_points.begin(); it != m_points.end();) {
        if (labels.contains(it.key()))
            ++it;
        else
            it = m_points.erase(it);
    }
    // Child links count too, so expanding a note with two extras raises its degree by 2.
    QHash<QString, int> degree;
    for (const QStringList& edge : std::as_const(edges)) {
        degree[edge.value(0)] += 1;
        degree[edge.value(1)] += 1;
    }
    m_ids = ids;
    m_labels = labels;
    m_edges = edges;
    m_degree = degree;
}

void MemoryGraphModel::toggle(const QString& id)
{
    if (!m_graph.extras.contains(id))
        return;
    if (m_expanded.contains(id))
        m_expanded.removeAll(id);
    else
        m_expanded << id;
    // Sent before the rebuild: a directly connected slot sees the new expansion list but still the
    // old ids and edges.
    emit expandedChanged();
    rebuild();
    start(0.9);
}

void MemoryGraphModel::tick()
{
    if (isSettled())
        return;
    repel();
    pull();
    moveAll();
    // A drag stops the cooling and holds at least 0.25, so the other nodes keep making way for the
    // dragged one.
    m_alpha = m_dragging ? std::max(m_alpha, draggingAlpha) : m_alpha * 0.985;
}

void MemoryGraphModel::repel()
{
    const double a = m_alpha;
    // Points looked up once; each pair sees the changes of the pairs before it through them.
    QList<Point*> points;
    points.reserve(m_ids.size());
    for (const QString& id : std::as_const(m_ids)) {
        const auto found = m_points.find(id);
        points << (found == m_points.end() ? nullptr : &*found);
    }
    for (qsizetype i = 0; i < m_ids.size(); ++i) {
        Point* pi = points[i];
        if (!pi)
            continue;
        const bool kidI = isKid(m_ids[i]);
        // Starting after i visits each pair once; the push is then applied to both ends with
        // opposite signs.
        for (qsizetype j = i + 1; j < m_ids.size(); ++j) {
            Point* pj = points[j];
            if (!pj)
                continue;
            double dx = pj->x - pi->x;
            double dy = pj->y - pi->y;
            const double d2 = dx * dx + dy * dy;
            // Points this close give no usable direction, so a random one separates them; two
            // equal positions would otherwise never part through repulsion.
            if (d2 < 1) {
                dx = m_random() - 0.5;
                dy = m_random() - 0.5;
            }
            // The floor of 400, a distance of 20, bounds the force, and pairs more than about 245
            // units apart are skipped.
            const double dd = std::max(d2, 400.0);
            if (dd > 60000)
                continue;
            // At alpha 1, two notes 100 units apart on a level get 2600 / 10000 = 0.26 of speed
            // each. At 10 units the floor applies: 6.5 × 10 / 20 = 3.25.
            const double f = (kidI || isKid(m_ids[j]) ? 900.0 : 2600.0) / dd * a;
            const double d = std::sqrt(dd);
            pi->vx -= dx / d * f;
            pi->vy -= dy / d * f * 0.7;
            pj->vx += dx / d * f;
            pj->vy += dy / d * f * 0.7;
        }
    }
}

void MemoryGraphModel::pull()
{
    const double a = m_alpha;
    for (const QStringList& edge : std::as_const(m_edges)) {
        const QString u = edge.value(0);
        const QString v = edge.value(1);
        const auto pu = m_points.find(u);
        const auto pv = m_points.find(v);
        if (pu == m_points.end() || pv == m_points.end())
            continue;
        const bool kid = isKid(u) || isKid(v);
        const double rest = kid ? 40 : 92;
        const double stiffness = kid ? 0.1 : 0.045;
        const double dx = pv->x - pu->x;
        const double dy = pv->y - pu->y;
        // The minimum of 1 avoids a division by zero when both ends coincide.
        const double d = std::max(std::sqrt(dx * dx + dy * dy), 1.0);
        // Positive when the link is longer than its rest length, which draws the ends together,
        // and negative when shorter. At alpha 1, a note link of 112 gives (112 − 92) × 0.045 =
        // 0.9.
        const double f = (d - rest) * stiffness * a;
        pu->vx += dx / d * f;
        pu->vy += dy / d * f;
        pv->vx -= dx / d * f;
        pv->vy -= dy / d * f;
    }
}

void MemoryGraphModel::moveAll()
{
    const double a = m_alpha;
    for (const QString& id : std::as_const(m_ids)) {
        const auto p = m_points.find(id);
        if (p == m_points.end())
            continue;
        // The dragged node is placed by move alone. Clearing its velocity drops the forces of this
        // tick, so it does not shoot off when released.
        if (m_dragging == id) {
            p->vx = 0;
            p->vy = 0;
            continue;
        }
        // The vertical pull is over five times the horizontal one, which keeps the layout wide and
        // flat.
        p->vx += (centreX - p->x) * 0.0022 * a;
        p->vy += (centreY - p->y) * 0.012 * a;
        p->vx *= 0.8;
        p->vy *= 0.8;
        const double speed = std::sqrt(p->vx * p->vx + p->vy * p->vy);
        // Caps the step at 6 units without turning it: a velocity of (8, 6) has speed 10 and
        // becomes (4.8, 3.6).
        if (speed > 6) {
            p->vx *= 6 / speed;
            p->vy *= 6 / speed;
        }
        p->x = clampX(p->x + p->vx);
        p->y = clampY(p->y + p->vy);
    }
}

std::optional<QString> MemoryGraphModel::nodeAt(QPointF at) const
{
    std::optional<QString> best;
    double bestDistance = 0;
    for (const QString& id : m_ids) {
        const auto p = m_points.constFind(id);
        if (p == m_points.constEnd())
            continue;
        const double distance = std::hypot(p->x - at.x(), p->y - at.y());
        // The nearest node within the radius wins; at equal distance the earlier id stays.
        if (distance <= hitRadius && (!best || distance < bestDistance)) {
            best = id;
            bestDistance = distance;
        }
    }
    return best;
}

void MemoryGraphModel::move(const QString& id, QPointF to)
{
    const auto p = m_points.find(id);
    if (p == m_points.end())
        return;
    p->x = clampX(to.x());
    p->y = clampY(to.y());
    // Reheats so that the neighbours follow even if the layout had settled.
    start(0.3);
}

QString MemoryGraphModel::label(const QString& id) const
{
    return m_labels.value(id, id);
}

bool MemoryGraphModel::isNear(const QString& id) const
{
    // Without a hovered node everything counts as near, so nothing is dimmed.
    if (!m_hover || *m_hover == id)
        return true;
    return std::any_of(m_edges.begin(), m_edges.end(), [&](const QStringList& edge) {
        return (edge.value(0) == *m_hover && edge.value(1) == id) ||
               (edge.value(1) == *m_hover && edge.value(0) == id);
    });
}
