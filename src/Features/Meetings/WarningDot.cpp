/*
 * Paints the circle into a transparent pixmap and hands it to a new label.
 */
#include "Features/Meetings/WarningDot.h"

#include "Shared/Styles/DSColors.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>

QLabel* WarningDot::make(int diameter, QWidget* parent)
{
    // Fixed at 2 whatever the screen: a diameter of 6 gives 12 by 12 pixels that still lay out as
    // 6.
    constexpr int kDotPixelRatio = 2;
    QPixmap pixmap(diameter * kDotPixelRatio, diameter * kDotPixelRatio);
    pixmap.setDevicePixelRatio(kDotPixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(DSColors::dsWarningRail());
    painter.drawEllipse(QRectF(0, 0, diameter, diameter));
    // Painting ends before the label takes the pixmap.
    painter.end();
    auto* dot = new QLabel(parent);
    dot->setPixmap(pixmap);
    return dot;
}
