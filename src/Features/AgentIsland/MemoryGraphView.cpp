/*
 * Paints the model's points at their own coordinates and turns pointer input into hover, drag and
 * toggle calls on the model. A timer that runs while the widget is shown and not paused steps the
 * model and asks for a repaint; painting itself only reads the model. A press is remembered until
 * release, where it counts as a click unless it had become a drag in between.
 */
#include "Features/AgentIsland/MemoryGraphView.h"

#include "Features/AgentIsland/MemoryGraphModel.h"

#include <QMouseEvent>
#include <QPainter>
#include <QRadialGradient>

#include <cmath>
#include <numbers>

namespace {

constexpr int graphFrameMs = 16;
// Small shakes of the hand during a click stay below this distance and do not start a drag.
constexpr double dragThreshold = 3;

QColor graphRgb(double r, double g, double b, double opacity = 1)
{
    return QColor::fromRgbF(float(r), float(g), float(b), float(opacity));
}

QColor graphLavender(double opacity = 1)
{
    return graphRgb(0.722, 0.686, 0.918, opacity);
}

QColor graphLavenderDeep(double opacity = 1)
{
    return graphRgb(0.486, 0.439, 0.753, opacity);
}

double secondsBetween(const QDateTime& from, const QDateTime& to)
{
    // A note without a birth date counts as very old, so it is drawn at full size and its links
    // are not faded on its account.
    if (!from.isValid())
        return 1e9;
    return from.msecsTo(to) / 1000.0;
}

} // namespace

MemoryGraphView::MemoryGraphView(MemoryGraphModel& model, Clock clock, QWidget* parent)
    : QWidget(parent), m_model(model),
      m_clock(clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTimeUtc(); }))
{
    setFixedSize(int(MemoryGraphModel::width), int(MemoryGraphModel::height));
    // Hovering needs move events while no button is down.
    setMouseTracking(true);
    m_frames.setInterval(graphFrameMs);
    connect(&m_frames, &QTimer::timeout, this, &MemoryGraphView::frame);
}

double MemoryGraphView::popScale(double age)
{
    // Grows from 0 to 1.25 in 0.315 s, then shrinks back to 1 at 0.45 s: an age of 0.1575 gives
    // 0.625 and 0.3825 gives 1.125.
    if (age >= 0.45)
        return 1.0;
    if (age < 0.315)
        return age / 0.315 * 1.25;
    return 1.25 - (age - 0.315) / 0.135 * 0.25;
}

double MemoryGraphView::pulse(double t)
{
    // One beat lasts 3.2 s: 1 at t = 0, 0.75 at t = 1.6 and 1 again at 3.2.
    return 0.875 + 0.125 * std::cos(2 * std::numbers::pi * t / 3.2);
}

void MemoryGraphView::frame()
{
    m_model.tick();
    // Repaints even when the layout has settled, since the halo's pulse and the pop-ins depend on
    // time alone.
    update();
}

void MemoryGraphView::paintEvent(QPaintEvent*)
{
    // Read once, so that all ages and the pulse in this frame share one moment.
    const QDateTime now = m_clock();
    const double t = now.toMSecsSinceEpoch() / 1000.0;
    const QString cur = QString::fromUtf8(KesMemoryGraph::currentID);
    const auto hover = m_model.hover();
    const auto& points = m_model.points();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);

    // Links go first so that the dots cover their ends.
    for (const QStringList& edge : m_model.edges()) {
        const auto pa = points.constFind(edge.value(0));
        const auto pb = points.constFind(edge.value(1));
        if (pa == points.constEnd() || pb == points.constEnd())
            continue;
        const bool hot = hover && edge.contains(*hover);
        const bool withCur = edge.contains(cur);
        QColor color = hot       ? graphRgb(1, 1, 1, 0.32)
                       : withCur ? graphLavender(0.38)
                                 : graphRgb(1, 1, 1, 0.09);
        // The later birth of the two ends, passing over an invalid one. With both invalid the
        // result is invalid too, and the link is drawn unfaded.
        const QDateTime younger = !pa->born.isValid()   ? pb->born
                                  : !pb->born.isValid() ? pa->born
                                                        : std::max(pa->born, pb->born);
        // A link fades in over 0.4 s, so at 0.1 s it has a quarter of its opacity. The lower bound
        // covers a birth later than the view's clock.
        const double fade = std::min(1.0, std::max(0.0, secondsBetween(younger, now) / 0.4));
        color.setAlphaF(float(color.alphaF() * fade));
        p.setPen(QPen(color, 1));
        p.drawLine(QPointF(pa->x, pa->y), QPointF(pb->x, pb->y));
    }

    for (const QString& id : m_model.ids()) {
        const auto point = points.constFind(id);
        if (point == points.constEnd())
            continue;
        const bool isCur = id == cur;
        const bool kid = MemoryGraphModel::isKid(id);
        const int deg = m_model.degree(id);
        const bool isHov = hover && *hover == id;
        const bool isExp = m_model.expanded().contains(id);
        // The current conversation keeps its full opacity whatever is hovered.
        const bool dim = hover && !m_model.isNear(id) && !isCur;
        const double r = isCur ? 5.0 : kid ? 2.2 : deg >= 4 ? 3.6 : deg == 3 ? 3.0 : 2.6;
        const double sc = popScale(secondsBetween(point->born, now));

        // From here to the restore, coordinates are relative to the node's centre and scaled by
        // its pop-in, label included; without the restore they would add up from node to node.
        p.save();
        p.setOpacity(dim ? 0.3 : 1.0);
        p.translate(point->x, point->y);
        p.scale(sc, sc);
        if (isCur) {
            const double k = pulse(t);
            // Size and opacity beat together: at k = 1 the radius is 22 and the centre's opacity
            // 0.45, at k = 0.75 they are 16.5 and 0.405.
            const double radius = 22 * k;
            QRadialGradient halo(QPointF(0, 0), radius);
            halo.setColorAt(0, graphLavenderDeep((0.6 + 0.4 * k) * 0.45));
            halo.setColorAt(1, graphLavenderDeep(0));
            p.setPen(Qt::NoPen);
            p.setBrush(halo);
            p.drawEllipse(QPointF(0, 0), radius, radius);
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(graphLavender(0.35), 1));
            p.drawEllipse(QPointF(0, 0), 8.5, 8.5);
        } else if (isExp) {
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(graphLavender(0.45), 1));
            p.drawEllipse(QPointF(0, 0), r + 3.5, r + 3.5);
        }
        const double d = isHov && !isCur ? r + 1.2 : r;
        const QColor fill = isCur      ? graphLavender()
                            : isHov    ? QColor(Qt::white)
                            : kid      ? graphRgb(0.49, 0.463, 0.565)
                            : deg >= 3 ? graphRgb(0.663, 0.663, 0.706)
                                       : graphRgb(0.435, 0.435, 0.478);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawEllipse(QPointF(0, 0), d, d);

        QFont font = this->font();
        font.setPointSizeF(isCur ? 11.5 : kid ? 10 : 10.5);
        font.setWeight(isCur ? QFont::DemiBold : QFont::Normal);
        p.setFont(font);
        p.setPen(isCur || isHov ? QColor(Qt::white)
                 : kid          ? graphRgb(0.639, 0.612, 0.769)
                                : graphRgb(0.561, 0.561, 0.627));
        const QString text = m_model.label(id);
        // Measured with the font just set, so the box fits the text and is centred below the dot.
        // An ordinary note with a radius of 3 has its label centred 14 units down, the current one
        // 19.5, clear of its ring.
        const QFontMetricsF metrics(font);
        const double y = isCur ? 19.5 : r + 11;
        const QRectF box(-metrics.horizontalAdvance(text) / 2, y - metrics.height() / 2,
                         metrics.horizontalAdvance(text), metrics.height());
        p.drawText(box, Qt::AlignCenter, text);
        p.restore();
    }
}

void MemoryGraphView::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF at = event->position();
    // With no button down, moves only change the hover.
    if (!m_pressed) {
        if (!m_model.dragging())
            m_model.setHover(m_model.nodeAt(at));
        return;
    }
    // The press hit no node, so sweeping over nodes with the button down neither highlights nor
    // grabs them.
    if (!m_press)
        return;
    // The distance counts only until the drag begins; afterwards the node follows even back to
    // where it was pressed.
    if (!m_model.dragging() && QLineF(at, m_press->start).length() < dragThreshold)
        return;
    m_model.setDragging(m_press->id);
    m_model.setHover(m_press->id);
    m_model.move(m_press->id, at);
}

void MemoryGraphView::mousePressEvent(QMouseEvent* event)
{
    // Set for a press on empty ground as well, which is how a move tells that case from plain
    // hovering.
    m_pressed = true;
    const auto id = m_model.nodeAt(event->position());
    if (id)
        m_press = Press{*id, event->position()};
}

void MemoryGraphView::mouseReleaseEvent(QMouseEvent*)
{
    // Tested before the drag is cleared below, since a drag in progress is what tells a moved node
    // from a clicked one.
    if (m_press && !m_model.dragging())
        m_model.toggle(m_press->id);
    m_press.reset();
    m_pressed = false;
    m_model.setDragging(std::nullopt);
    // Warms the layout so that it relaxes around the released node, which the forces can move
    // again.
    m_model.start(0.3);
}

void MemoryGraphView::leaveEvent(QEvent*)
{
    // A drag may run past the widget's edge, and its node stays highlighted meanwhile.
    if (!m_model.dragging())
        m_model.setHover(std::nullopt);
}

void MemoryGraphView::showEvent(QShowEvent*)
{
    if (!m_paused)
        m_frames.start();
}

void MemoryGraphView::setPaused(bool paused)
{
    // Kept even while hidden, so that a later show does not start the frames of a paused view.
    m_paused = paused;
    if (paused)
        m_frames.stop();
    else if (isVisible() && !m_frames.isActive())
        m_frames.start();
}

void MemoryGraphView::hideEvent(QHideEvent*)
{
    // Leaves m_paused alone, so the next show resumes the frames only if the view was not paused.
    m_frames.stop();
}
