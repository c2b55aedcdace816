/*
 * Draws a capsule chip whose selection is set from outside; a click emits the button's signal and
 * leaves the state alone. The tween runs from 0 (resting) to 1 (selected), and the fill, text and
 * border colours are all mixed from its value at paint time. Hover switches the resting fill at
 * once, without a blend.
 */
#include "Shared/OnboardingKit/OnbPill.h"

#include "Shared/Extensions/Color.h"
#include "Shared/Extensions/KSFont.h"
#include "Shared/OnboardingKit/Onb.h"
#include "Shared/Styles/DSTween.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

// The tween starts at the value for the given state, so a pill created as selected shows no blend.
OnbPill::OnbPill(const QString& title, bool selected, QWidget* parent)
    : QAbstractButton(parent), m_selected(selected), m_selection(new DSTween(selected ? 1 : 0, this))
{
    setText(title);
    setAccessibleName(title);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(m_selection, &DSTween::valueChanged, this, qOverload<>(&QWidget::update));
}

QFont OnbPill::pillFont()
{
    return KSFont::ksSystem(15, QFont::DemiBold);
}

QSize OnbPill::sizeHint() const
{
    const double textWidth = QFontMetricsF(pillFont()).horizontalAdvance(text());
    return QSize(static_cast<int>(std::ceil(textWidth)) + 2 * kPillInset, kPillHeight);
}

void OnbPill::setSelected(bool selected)
{
    // Without this, refreshing a whole group would restart the blends of pills that did not
    // change.
    if (selected == m_selected) {
        return;
    }
    m_selected = selected;
    const double target = selected ? 1 : 0;
    // A hidden pill takes its end colours at once, so no blend is left to run when it appears.
    if (!isVisible()) {
        m_selection->jumpTo(target);
        return;
    }
    m_selection->animateTo(target, DSAnimation::cubic({0.0, 0.0}, {0.58, 1.0}, 0.15));
}

QColor OnbPill::restingFill() const
{
    return m_hovered ? Color::hex(0xE6E6E6) : Onb::pill();
}

QColor OnbPill::currentFill() const
{
    // Hover fades out of the mix as the selection grows: at 1 only the dark colour is left.
    return Color::interpolate(restingFill(), Onb::text(), m_selection->value());
}

QColor OnbPill::currentTextColor() const
{
    return Color::interpolate(Onb::text(), Qt::white, m_selection->value());
}

void OnbPill::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    m_hovered = true;
    update();
}

void OnbPill::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    m_hovered = false;
    update();
}

bool OnbPill::hitButton(const QPoint& pos) const
{
    // Clicks in the corners outside the round ends are refused. The half unit tests the pixel's
    // centre: in a 46-high pill, (0, 0) is tested at (0.5, 0.5), about 32 from the arc's centre
    // and so outside its radius of 23.
    QPainterPath capsule;
    capsule.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    return capsule.contains(QPointF(pos) + QPointF(0.5, 0.5));
}

void OnbPill::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF capsule = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = capsule.height() / 2;
    const QColor border = Color::interpolate(Onb::pillBorder(), Onb::text(), m_selection->value());
    painter.setPen(QPen(border, 1));
    painter.setBrush(currentFill());
    painter.drawRoundedRect(capsule, radius, radius);
    painter.setFont(pillFont());
    painter.setPen(currentTextColor());
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
}
