/*
 * Draws three dots whose opacity and size are worked out anew from the system clock at each paint.
 * The timer holds no phase: it merely asks for a repaint about 30 times a second, and the show and
 * hide events start and stop it.
 */
#include "Features/MeetingRecording/TypingDots.h"

#include "Shared/Styles/DSColors.h"

#include <QDateTime>
#include <QPainter>

#include <cmath>
#include <numbers>

namespace {

constexpr double kDotSize = 5;
constexpr double kDotGap = 5;
constexpr int kFrameMs = 33;

} // namespace

TypingDots::TypingDots(QWidget* parent) : QWidget(parent)
{
    setFixedSize(sizeHint());
    m_timer.setInterval(kFrameMs);
    connect(&m_timer, &QTimer::timeout, this, qOverload<>(&QWidget::update));
}

double TypingDots::pulse(int dot, double seconds)
{
    // Maps the sine from -1..1 to 0..1 with a period of one second; each dot trails the one before
    // by 0.15 s. Dot 0 peaks at 0.25 s, dot 1 at 0.40 s.
    return (std::sin(2 * std::numbers::pi * (seconds - 0.15 * dot)) + 1) / 2;
}

void TypingDots::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const double seconds = QDateTime::currentMSecsSinceEpoch() / 1000.0;
    for (int dot = 0; dot < 3; ++dot) {
        const double value = pulse(dot, seconds);
        QColor color = DSColors::dsBrand();
        color.setAlphaF(0.45 + 0.55 * value);
        painter.setBrush(color);
        const double size = kDotSize * (0.8 + 0.2 * value);
        const QPointF centre(kDotSize / 2 + dot * (kDotSize + kDotGap), height() / 2.0);
        painter.drawEllipse(centre, size / 2, size / 2);
    }
}

void TypingDots::showEvent(QShowEvent* event)
{
    m_timer.start();
    QWidget::showEvent(event);
}

void TypingDots::hideEvent(QHideEvent* event)
{
    m_timer.stop();
    QWidget::hideEvent(event);
}
