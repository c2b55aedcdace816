#include "Features/Indicator/CloseTimerButton.h"

#include <QHideEvent>
#include <QPainter>
#include <QPainterPath>
#include <QShowEvent>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr int kDiameter = 36;
constexpr int kRingDiameter = 32;
constexpr double kLineWidth = 1.5;
const QColor kArcColor = QColor::fromRgbF(0.6f, 0.4f, 1.0f);

int durationMs(double seconds)
{
    if (!std::isfinite(seconds) || seconds <= 0) {
        return 0;
    }
    return int(std::min(seconds * 1000.0, double(std::numeric_limits<int>::max())));
}

} // namespace

CloseTimerButton::CloseTimerButton(double duration, std::function<void()> onClose, bool timerEnabled,
                                   QWidget* parent)
    : QAbstractButton(parent), m_duration(duration), m_onClose(std::move(onClose)),
      m_timerEnabled(timerEnabled)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    m_closeTimer.setSingleShot(true);
    // The close is due as the ring empties, not somewhere within a coarse timer's slack.
    m_closeTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_closeTimer, &QTimer::timeout, this, &CloseTimerButton::closeByTimer);
    connect(this, &QAbstractButton::clicked, this, &CloseTimerButton::closeByPress);
    m_ring.setStartValue(1.0);
    m_ring.setEndValue(0.0);
    m_ring.setEasingCurve(QEasingCurve::Linear);
    connect(&m_ring, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_progress = value.toDouble();
        update();
    });
}

QSize CloseTimerButton::sizeHint() const
{
    return {kDiameter, kDiameter};
}

void CloseTimerButton::showEvent(QShowEvent* event)
{
    QAbstractButton::showEvent(event);
    // A window manager showing the panel again (after a minimize, say) is not a new appearance.
    if (event->spontaneous() || !m_timerEnabled) {
        return;
    }
    m_closed = false;
    startCountdown();
}

void CloseTimerButton::hideEvent(QHideEvent* event)
{
    QAbstractButton::hideEvent(event);
    if (event->spontaneous()) {
        return;
    }
    // A panel taken off screen is done with; its countdown must not close whatever shows next.
    m_closeTimer.stop();
    m_ring.stop();
}

void CloseTimerButton::startCountdown()
{
    m_progress = 1.0;
    update();
    const int ms = durationMs(m_duration);
    m_ring.setDuration(std::max(ms, 1));
    m_ring.start();
    m_closeTimer.start(ms);
}

void CloseTimerButton::closeByPress()
{
    m_closed = true;
    if (m_onClose) {
        m_onClose();
    }
}

void CloseTimerButton::closeByTimer()
{
    // The ring's animation can lag its deadline by a frame; it must not draw a sliver after the close.
    m_ring.stop();
    m_progress = 0.0;
    update();
    if (!m_closed && m_onClose) {
        m_onClose();
    }
}

void CloseTimerButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(rect()).center();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawEllipse(centre, kDiameter / 2.0, kDiameter / 2.0);

    const QRectF ring(centre.x() - kRingDiameter / 2.0, centre.y() - kRingDiameter / 2.0, kRingDiameter,
                      kRingDiameter);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(255, 255, 255, 26), kLineWidth));
    painter.drawEllipse(ring);
    if (m_progress > 0) {
        QPen arc(kArcColor, kLineWidth);
        arc.setCapStyle(Qt::RoundCap);
        painter.setPen(arc);
        // From the top, clockwise: Qt's angles run counter-clockwise in sixteenths of a degree.
        painter.drawArc(ring, 90 * 16, -int(std::lround(m_progress * 360 * 16)));
    }

    painter.setPen(QPen(QColor(255, 255, 255, 153), 1.5, Qt::SolidLine, Qt::RoundCap));
    const double arm = 3.5;
    painter.drawLine(centre + QPointF(-arm, -arm), centre + QPointF(arm, arm));
    painter.drawLine(centre + QPointF(-arm, arm), centre + QPointF(arm, -arm));
}
