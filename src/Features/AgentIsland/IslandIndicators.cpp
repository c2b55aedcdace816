/*
 * Draws the island's small moving marks from a clock reading alone, with no position kept between
 * frames. Static functions turn a time into a height, hop, offset or brightness, and the paint
 * code turns those into shapes. The widgets' timers only ask for repaints, so a late frame skips
 * ahead instead of slowing the motion.
 */
#include "Features/AgentIsland/IslandIndicators.h"

#include "Features/AgentIsland/IslandStyle.h"
#include "Features/AgentIsland/IslandWidgets.h"

#include <QDateTime>
#include <QPainter>

#include <cmath>
#include <numbers>

namespace IslandClock {

double now()
{
    // 1 January 2001 00:00:00 UTC in seconds since the Unix epoch.
    constexpr qint64 referenceDate = 978307200;
    return double(QDateTime::currentMSecsSinceEpoch() - referenceDate * 1000) / 1000;
}

} // namespace IslandClock

namespace {

constexpr double pi = std::numbers::pi;
constexpr double baseHeights[] = {8, 14, 18, 12, 16, 18, 10};

double remainder1(double value)
{
    // fmod keeps the sign of its first argument; −0.3 must become 0.7, since a later dot's delay
    // can make its time negative.
    const double r = std::fmod(value, 1.0);
    return r < 0 ? r + 1 : r;
}

} // namespace

double Bars::height(int i, double t, bool live)
{
    if (!live)
        return 6;
    // s runs from 0.35 to 1, with periods from 0.55 s to 0.97 s so that neighbours drift apart.
    // Bar 0 at t = 0 has sine 0, so s = 0.675 and its height is 8 × 0.675 = 5.4.
    const double period = 0.55 + 0.14 * (i % 4);
    const double s = 0.35 + 0.65 * (0.5 + 0.5 * std::sin(2 * pi * (t / period + 0.08 * i)));
    return baseHeights[i % 7] * s;
}

void Bars::paint(QPainter& painter, const QRectF& box, double t) const
{
    const double width = count * 3 + std::max(0, count - 1) * 2;
    double x = box.right() - width;
    const double middle = box.center().y();
    painter.setBrush(color);
    for (int i = 0; i < count; ++i) {
        const double h = height(i, t, live);
        painter.drawRoundedRect(QRectF(x, middle - h / 2, 3, h), 1.5, 1.5);
        x += 5;
    }
}

double Dots::hop(int i, double t)
{
    // Each 1.1 s cycle opens with a half-sine hop over its first 0.4: dot 0 peaks at 0.22 s, lands
    // at 0.44 s and rests until 1.1 s.
    const double u = remainder1((t - 0.16 * i) / 1.1);
    return u < 0.4 ? std::sin(pi * u / 0.4) : 0;
}

void Dots::paint(QPainter& painter, const QRectF& box, double t) const
{
    double x = box.right() - (3 * 4 + 2 * 3);
    const double middle = box.center().y();
    for (int i = 0; i < 3; ++i) {
        const double b = hop(i, t);
        painter.setBrush(IslandStyle::alpha(color, 0.3 + 0.7 * b));
        painter.drawEllipse(QRectF(x, middle - 2 - 3 * b, 4, 4));
        x += 7;
    }
}

// An empty clock falls back to the real one, because painting calls m_clock without a check.
PhaseGlyph::PhaseGlyph(IslandClock::Source clock, QWidget* parent)
    : QWidget(parent), m_clock(clock ? std::move(clock) : IslandClock::Source(&IslandClock::now))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setMinimumSize(22, 20);
    m_frames.setInterval(frameMs);
    connect(&m_frames, &QTimer::timeout, this, qOverload<>(&QWidget::update));
}

void PhaseGlyph::setPhase(IslandPhase phase)
{
    if (phase == m_phase)
        return;
    m_phase = phase;
    follow();
    // When follow() has just stopped the timer, this repaint alone replaces the last moving frame
    // with the still bars.
    update();
}

void PhaseGlyph::follow()
{
    // The still bars of the idle phase are drawn once; every other glyph moves.
    const bool moving = isVisible() && m_phase != IslandPhase::idle;
    // start() on a running QTimer restarts its interval, so going from one moving glyph to another
    // leaves it alone.
    if (moving && !m_frames.isActive())
        m_frames.start();
    if (!moving)
        m_frames.stop();
}

double PhaseGlyph::arrowOffset(double t)
{
    return 6 * std::sin(pi * remainder1(t)) - 3;
}

double PhaseGlyph::pulse(double t)
{
    return 0.5 + 0.5 * std::sin(2 * pi * t / 1.4);
}

QSize PhaseGlyph::sizeHint() const
{
    return {22, 20};
}

void PhaseGlyph::paintEvent(QPaintEvent*)
{
    const double t = m_clock();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const double middle = height() / 2.0;
    switch (m_phase) {
    case IslandPhase::idle:
        Bars{4, IslandStyle::alpha(Qt::white, 0.35), false}.paint(painter, rect(), t);
        break;
    case IslandPhase::listening:
        Bars{5, IslandStyle::lavenderLight(), true}.paint(painter, rect(), t);
        break;
    case IslandPhase::speaking:
        Bars{5, Qt::white, true}.paint(painter, rect(), t);
        break;
    case IslandPhase::sending: {
        // Text is drawn with the pen, which is off for the filled shapes. The box ends 3 before
        // the right edge, the room the arrow needs at its +3 offset.
        painter.setPen(IslandStyle::lavenderLight());
        painter.setFont(islandFont(14));
        const QRectF box(0, 0, width() - 3, height());
        painter.drawText(box.translated(arrowOffset(t), 0), Qt::AlignRight | Qt::AlignVCenter,
                         QStringLiteral("→"));
        break;
    }
    case IslandPhase::waiting:
    case IslandPhase::thinking:
        Dots{m_phase == IslandPhase::waiting ? IslandStyle::muted() : IslandStyle::lavenderLight()}.paint(
            painter, rect(), t);
        break;
    case IslandPhase::yourTurn: {
        const double p = pulse(t);
        const double scale = 0.85 + 0.25 * p;
        const QPointF centre(width() - 4.5 - 3, middle);
        painter.setOpacity(0.7 + 0.3 * p);
        // The glow: rings of falling strength around the dot, scaled with it.
        for (int ring = 5; ring >= 1; --ring) {
            // The discs share one faint alpha and overlap, so strength builds up inwards: one
            // layer at the rim, five next to the dot, about 1 − 0.88⁵ = 0.47 at full pulse.
            painter.setBrush(IslandStyle::alpha(IslandStyle::lavenderLight(), 0.12));
            const double r = (4.5 + ring) * scale;
            painter.drawEllipse(centre, r, r);
        }
        painter.setBrush(IslandStyle::lavenderLight());
        painter.drawEllipse(centre, 4.5 * scale, 4.5 * scale);
        break;
    }
    }
}

void PhaseGlyph::showEvent(QShowEvent*)
{
    follow();
}

void PhaseGlyph::hideEvent(QHideEvent*)
{
    follow();
}

Caret::Caret(IslandClock::Source clock, QWidget* parent)
    : QWidget(parent), m_clock(clock ? std::move(clock) : IslandClock::Source(&IslandClock::now))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(2, 12);
    m_frames.setInterval(500);
    connect(&m_frames, &QTimer::timeout, this, qOverload<>(&QWidget::update));
}

// At t = 0.7, 2t = 1.4 floors to 1 and the caret is hidden; at t = 1.2 it floors to 2 and the
// caret shows.
bool Caret::lit(double t)
{
    return qint64(std::floor(2 * t)) % 2 == 0;
}

void Caret::paintEvent(QPaintEvent*)
{
    if (!isLit())
        return;
    QPainter painter(this);
    painter.fillRect(rect(), IslandStyle::lavenderLight());
}

void Caret::showEvent(QShowEvent*)
{
    m_frames.start();
}

void Caret::hideEvent(QHideEvent*)
{
    m_frames.stop();
}
