/*
 * Paints an antialiased circle whose opacity and scale can be changed from outside, frame by
 * frame. setLook() stores a new look and asks for a repaint only when it differs visibly, and
 * paintEvent() reads that look together with the colour callbacks.
 */
#include "DSDot.h"

#include <QPainter>

#include <cmath>

namespace {

// The looks told apart: a finer step draws nothing a screen would show.
constexpr double kLookSteps = 64;

} // namespace

DSDot::DSDot(int diameter, std::function<QColor()> color, QWidget* parent)
    : QWidget(parent), m_color(std::move(color))
{
    setFixedSize(diameter, diameter);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void DSDot::setLook(double opacity, double scale)
{
    // Steps are 1/64: from 0.5 (step 32), 0.505 still rounds to 32 and is dropped, while 0.51
    // rounds to 33. Dropped values are not stored, so slow changes add up until they show.
    const auto stepOf = [](double value) { return std::round(value * kLookSteps); };
    if (stepOf(opacity) == stepOf(m_opacity) && stepOf(scale) == stepOf(m_scale)) {
        return;
    }
    m_opacity = opacity;
    m_scale = scale;
    update();
}

void DSDot::setBackdrop(std::function<QColor()> backdrop)
{
    m_backdrop = std::move(backdrop);
    // The attribute promises Qt that every pixel gets painted, so it is set only while a backdrop
    // exists to fill the square.
    setAttribute(Qt::WA_OpaquePaintEvent, bool(m_backdrop));
    update();
}

void DSDot::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Filled before the opacity is set, so the square stays opaque however faint the dot is.
    if (m_backdrop) {
        painter.fillRect(rect(), m_backdrop());
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setOpacity(m_opacity);
    painter.setBrush(m_color());
    const QRectF whole(rect());
    const QSizeF size = whole.size() * m_scale;
    painter.drawEllipse(QRectF(whole.center() - QPointF(size.width(), size.height()) / 2, size));
}
