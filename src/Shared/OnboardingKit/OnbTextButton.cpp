/*
 * Draws a bare text button whose look follows from two flags, one fixed at construction and one
 * for hover. Enter, leave and hide events all go through setHovered, which repaints only on a real
 * change. The size hint and the painting both ask currentFont, so the measured text and the drawn
 * text agree.
 */
#include "Shared/OnboardingKit/OnbTextButton.h"

#include "Shared/Extensions/KSFont.h"
#include "Shared/OnboardingKit/Onb.h"

#include <QEnterEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>

#include <cmath>

OnbTextButton::OnbTextButton(const QString& title, bool strong, QWidget* parent)
    : QAbstractButton(parent), m_strong(strong)
{
    setText(title);
    setAccessibleName(title);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void OnbTextButton::setHovered(bool hovered)
{
    if (hovered == m_hovered) {
        return;
    }
    m_hovered = hovered;
    update();
}

void OnbTextButton::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    setHovered(true);
}

void OnbTextButton::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    setHovered(false);
}

// Clears the hover too, so a button hidden under the pointer comes back in its resting look.
void OnbTextButton::hideEvent(QHideEvent* event)
{
    QAbstractButton::hideEvent(event);
    setHovered(false);
}

QColor OnbTextButton::currentColor() const
{
    if (m_strong || isHovered()) {
        return Onb::text();
    }
    return Onb::muted();
}

QFont OnbTextButton::currentFont() const
{
    QFont font = m_strong ? KSFont::ksSystem(13, QFont::DemiBold) : KSFont::ksSystem(14, QFont::Medium);
    font.setUnderline(m_strong && isHovered());
    return font;
}

QSize OnbTextButton::sizeHint() const
{
    // The underline does not alter the advance, so hovering never resizes the button. Rounding up
    // turns a width of 61.2 into 62, which keeps the last glyph whole.
    const QFontMetricsF metrics(currentFont());
    return QSize(static_cast<int>(std::ceil(metrics.horizontalAdvance(text()))),
                 static_cast<int>(std::ceil(metrics.height())));
}

void OnbTextButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(currentFont());
    painter.setPen(currentColor());
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
}

void OnbTextButton::keyPressEvent(QKeyEvent* event)
{
    const bool confirm = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // A held key clicks once: its repeats go to the base class, as do the other keys.
    if (!confirm || event->isAutoRepeat()) {
        QAbstractButton::keyPressEvent(event);
        return;
    }
    click();
}
