/*
 * Draws a rounded card whose lift and shadow both follow one animated value between 0 and 1. Enter
 * and leave events, or a change of interactivity, send that value towards its new end; each step
 * calls render(), which moves the card and has its shadow recomputed from the same value. Rows go
 * into a vertical layout owned by the card.
 */
#include "D2Card.h"

#include "Shared/Extensions/Color.h"
#include "Shared/Styles/DSShadowHost.h"
#include "Shared/Styles/DSTransformEffect.h"
#include "Shared/Styles/DSTween.h"

#include <QEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr double kCardRadius = 16;

DSAnimation easeOut()
{
    return {QEasingCurve(QEasingCurve::OutQuad), 0.16};
}

} // namespace

D2Card::D2Card(bool isOff, bool interactive, QWidget* parent)
    : QWidget(parent), m_off(isOff), m_interactive(interactive), m_raise(new DSTween(0, this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(18, 17, 18, 18);
    column->setSpacing(0);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setAttribute(Qt::WA_Hover);
    // setGraphicsEffect() takes ownership and deletes the effect when it is replaced, which is why
    // m_effect is a QPointer and render() checks it.
    m_effect = new DSTransformEffect();
    setGraphicsEffect(m_effect);
    connect(m_raise, &DSTween::valueChanged, this, &D2Card::render);
    DSShadowHost::attach(this);
}

void D2Card::addRow(QWidget* row)
{
    layout()->addWidget(row);
}

void D2Card::setInteractive(bool interactive)
{
    m_interactive = interactive;
    // isRaised() depends on both flags, so switching interactivity under the pointer can raise or
    // lower the card without any new event.
    m_raise->animateTo(isRaised() ? 1 : 0, easeOut());
}

qreal D2Card::raiseProgress() const
{
    return m_raise->value();
}

bool D2Card::event(QEvent* event)
{
    const bool enter = event->type() == QEvent::Enter;
    if ((enter || event->type() == QEvent::Leave) && m_interactive) {
        m_hovering = enter;
        m_raise->animateTo(isRaised() ? 1 : 0, easeOut());
    }
    return QWidget::event(event);
}

void D2Card::render()
{
    if (m_effect) {
        // Negative y is up: halfway through the animation the card sits 1 above its place.
        m_effect->setOffset(QPointF(0, -2.0 * m_raise->value()));
    }
    DSShadowHost::updateShadows(this);
}

QList<DSShadowCaster::Shape> D2Card::castShadows() const
{
    const double t = m_raise->value();
    const QColor tint = Color::hex(0x463778);
    // Blends from rest to raised: opacity 0.03 to 0.18, the other two values 2 to 16 and 1 to 8.
    // At t = 0.5 they are 0.105, 9 and 4.5.
    const DSShadow shadow{Color::withOpacity(tint, 0.03 + (0.18 - 0.03) * t), 2 + 14 * t, 1 + 7 * t};
    return {{QRectF(rect()), kCardRadius, shadow}};
}

void D2Card::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_off ? Color::hex(0xFBFBFC) : QColor(Qt::white));
    painter.drawRoundedRect(bounds, kCardRadius, kCardRadius);
    painter.setPen(QPen(m_off ? Color::hex(0xECECF0) : Color::hex(0xEFEDF4), 1));
    painter.setBrush(Qt::NoBrush);
    // Inset by half the pen width, so the 1 wide border lies wholly inside the card.
    painter.drawRoundedRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5), kCardRadius, kCardRadius);
}
