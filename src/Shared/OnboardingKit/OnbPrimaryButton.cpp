/*
 * Draws a full-width or title-hugging capsule from two running values: hover progress and an
 * enabled tween. Fill and lift are computed from both at paint time, so the two animations can
 * overlap without a jump. changeEvent() starts the enabled blend, so callers just use
 * setEnabled(). Painting and hit testing share capsuleRect(), which keeps the clickable shape on
 * the drawn one.
 */
#include "Shared/OnboardingKit/OnbPrimaryButton.h"

#include "Shared/Extensions/Color.h"
#include "Shared/Extensions/KSFont.h"
#include "Shared/OnboardingKit/Onb.h"
#include "Shared/Styles/Controls/DSHoverTracker.h"
#include "Shared/Styles/DSTween.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

DSAnimation easeOut(double duration)
{
    return DSAnimation::cubic({0.0, 0.0}, {0.58, 1.0}, duration);
}

QColor hoverFill()
{
    return Color::hex(0x2A2A2D);
}

} // namespace

OnbPrimaryButton::OnbPrimaryButton(const QString& title, QWidget* parent)
    : QAbstractButton(parent), m_hover(new DSHoverTracker(this, easeOut(0.15))),
      m_enabledTween(new DSTween(1, this))
{
    setText(title);
    setAccessibleName(title);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(m_enabledTween, &DSTween::valueChanged, this, qOverload<>(&QWidget::update));
}

QFont OnbPrimaryButton::titleFont()
{
    return KSFont::ksSystem(15, QFont::DemiBold);
}

void OnbPrimaryButton::setButtonHeight(int height)
{
    m_height = height;
    updateGeometry();
    update();
}

void OnbPrimaryButton::setFullWidth(bool fullWidth)
{
    m_fullWidth = fullWidth;
    // Fixed holds the button to its size hint; Expanding lets it take the width offered.
    setSizePolicy(fullWidth ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
    updateGeometry();
    update();
}

bool OnbPrimaryButton::isHovered() const
{
    return m_hover->isHovered();
}

QSize OnbPrimaryButton::sizeHint() const
{
    const double textWidth = QFontMetricsF(titleFont()).horizontalAdvance(text());
    const int width = static_cast<int>(std::ceil(textWidth)) + 2 * kHuggingInset;
    // One point of room above the capsule for its lift.
    return QSize(width, m_height + 1);
}

QSize OnbPrimaryButton::minimumSizeHint() const
{
    // At full width the layout may squeeze the button below its title's width; when hugging, the
    // title always keeps its room.
    return m_fullWidth ? QSize(0, m_height + 1) : sizeHint();
}

QRectF OnbPrimaryButton::capsuleRect() const
{
    // At rest a 46-high capsule spans 1 to 47; fully lifted it spans 0 to 46. The widget is one
    // point taller than the capsule, so neither position is cut off.
    return QRectF(0, 1 - currentLift(), width(), m_height);
}

QColor OnbPrimaryButton::currentFill() const
{
    // Hover is mixed in first and the enabled value last, so at 0 the disabled colour wins even
    // under the pointer.
    const QColor active = Color::interpolate(Onb::text(), hoverFill(), m_hover->progress());
    return Color::interpolate(Onb::disabled(), active, m_enabledTween->value());
}

double OnbPrimaryButton::currentLift() const
{
    // The product sinks the capsule as it is disabled: at full hover and halfway through that
    // blend, the lift is 0.5.
    return m_hover->progress() * m_enabledTween->value();
}

void OnbPrimaryButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF capsule = capsuleRect();
    const double radius = capsule.height() / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(currentFill());
    painter.drawRoundedRect(capsule, radius, radius);
    painter.setFont(titleFont());
    painter.setPen(Qt::white);
    painter.drawText(capsule, Qt::AlignCenter | Qt::TextSingleLine, text());
}

void OnbPrimaryButton::changeEvent(QEvent* event)
{
    QAbstractButton::changeEvent(event);
    // This handler also gets font, style and other changes, which must not touch the tween.
    if (event->type() != QEvent::EnabledChange) {
        return;
    }
    const qreal target = isEnabled() ? 1 : 0;
    // A button disabled before its screen is shown appears grey at once, with no fade.
    if (!isVisible()) {
        m_enabledTween->jumpTo(target);
        return;
    }
    m_enabledTween->animateTo(target, easeOut(0.2));
}

void OnbPrimaryButton::keyPressEvent(QKeyEvent* event)
{
    const bool confirm = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // A held Return clicks just once: its repeats go to the base class, as do other keys such as
    // Space.
    if (!confirm || event->isAutoRepeat()) {
        QAbstractButton::keyPressEvent(event);
        return;
    }
    click();
}

bool OnbPrimaryButton::hitButton(const QPoint& pos) const
{
    QPainterPath capsule;
    // Uses the lifted position, so the strip the capsule leaves free above or below it takes no
    // clicks.
    const QRectF bounds = capsuleRect();
    capsule.addRoundedRect(bounds, bounds.height() / 2, bounds.height() / 2);
    return capsule.contains(QPointF(pos) + QPointF(0.5, 0.5));
}
