/*
 * Paints a fixed-size round button with its text centred in a thin ring and keeps the section name
 * for its owner.
 */
#include "Features/Settings/HelpButton.h"

#include "Shared/Styles/DSColors.h"

#include <QPainter>

HelpButton::HelpButton(QString section, QWidget* parent)
    : QAbstractButton(parent), m_section(std::move(section))
{
    setFixedSize(kSize, kSize);
    setCursor(Qt::PointingHandCursor);
    setToolTip(tr("Инструкция на сайте"));
    setText(tr("?"));
    setAccessibleName(tr("Инструкция на сайте"));
}

void HelpButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor ring = DSColors::dsSecondary();
    ring.setAlphaF(0.5f);
    painter.setPen(QPen(ring, 1));
    // Half a pixel of inset puts the 1-pixel ring wholly inside: a 20-pixel side gives an ellipse
    // from 0.5 to 19.5.
    painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    QFont mark = font();
    mark.setPixelSize(11);
    mark.setBold(true);
    painter.setFont(mark);
    painter.setPen(DSColors::dsSecondary());
    painter.drawText(rect(), Qt::AlignCenter, text());
}
