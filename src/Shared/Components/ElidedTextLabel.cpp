/*
 * Measures and paints one line of text with its own font rather than the widget's, shortening it
 * to the current width at each paint.
 */
#include "Shared/Components/ElidedTextLabel.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

ElidedTextLabel::ElidedTextLabel(const QFont& font, const QColor& color, QWidget* parent)
    : QWidget(parent), m_font(font), m_color(color)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ElidedTextLabel::setText(const QString& text)
{
    m_text = text;
    // The natural width follows the text, so the layout has to ask again; a colour change needs
    // only a repaint.
    updateGeometry();
    update();
}

void ElidedTextLabel::setColor(const QColor& color)
{
    m_color = color;
    update();
}

QString ElidedTextLabel::visibleText() const
{
    return QFontMetricsF(m_font).elidedText(m_text, Qt::ElideRight, width());
}

QSize ElidedTextLabel::sizeHint() const
{
    // Rounded up, because a box a fraction too narrow would elide text that should fit.
    const QFontMetricsF metrics(m_font);
    return QSize(static_cast<int>(std::ceil(metrics.horizontalAdvance(m_text))),
                 static_cast<int>(std::ceil(metrics.height())));
}

QSize ElidedTextLabel::minimumSizeHint() const
{
    // With no minimum width a layout may squeeze the label below its text.
    return QSize(0, sizeHint().height());
}

void ElidedTextLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(m_font);
    painter.setPen(m_color);
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, visibleText());
}
