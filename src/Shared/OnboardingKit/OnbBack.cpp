/*
 * Shows a text link that acts as a button. Sizing and painting share linkFont(), so the text fits
 * the hinted size. Enter, leave and hide events all go through setHovered(), which repaints only
 * on a change; clicks and keys are handled by QAbstractButton.
 */
#include "Shared/OnboardingKit/OnbBack.h"

#include "Shared/Extensions/KSFont.h"
#include "Shared/OnboardingKit/Onb.h"

#include <QEnterEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

OnbBack::OnbBack(QWidget* parent) : QAbstractButton(parent)
{
    setText(tr("← Назад"));
    setAccessibleName(text());
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QFont OnbBack::linkFont()
{
    return KSFont::ksSystem(14, QFont::Medium);
}

QColor OnbBack::currentColor() const
{
    return m_hovered ? Onb::text() : Onb::muted();
}

QSize OnbBack::sizeHint() const
{
    const QFontMetricsF metrics(linkFont());
    // Rounded up: a text 52.3 pixels wide gets 53, so its end is not cut.
    return QSize(static_cast<int>(std::ceil(metrics.horizontalAdvance(text()))),
                 static_cast<int>(std::ceil(metrics.height())));
}

void OnbBack::setHovered(bool hovered)
{
    if (hovered == m_hovered) {
        return;
    }
    m_hovered = hovered;
    update();
}

void OnbBack::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    setHovered(true);
}

void OnbBack::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    setHovered(false);
}

void OnbBack::hideEvent(QHideEvent* event)
{
    QAbstractButton::hideEvent(event);
    // A link hidden under the pointer may get no leave event; without this reset it could reappear
    // in its hover colour.
    setHovered(false);
}

void OnbBack::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(linkFont());
    painter.setPen(currentColor());
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
}
