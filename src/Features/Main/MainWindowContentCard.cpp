/*
 * Paints the card's gradient and border along one rounded rectangle, and cuts the widget, children
 * included, to the same shape with a mask renewed on resize.
 */
#include "Features/Main/MainWindowContentCard.h"

#include "Shared/Styles/DSColors.h"
#include "Shared/Styles/DSRadius.h"
#include "Shared/Styles/DSSurfacePainter.h"

#include <QPainter>
#include <QPainterPath>

MainWindowContentCard::MainWindowContentCard(QWidget* parent) : QWidget(parent) {}

void MainWindowContentCard::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), DSRadius::content, DSRadius::content);
    // The mask is a fixed region in widget coordinates, so one kept from a smaller size would cut
    // off the grown part of the card.
    setMask(QRegion(shape.toFillPolygon().toPolygon()));
}

void MainWindowContentCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card(rect());
    QLinearGradient gradient = DSColors::dsContent();
    QPainterPath shape;
    shape.addRoundedRect(card, DSRadius::content, DSRadius::content);
    painter.fillPath(shape, gradient);
    QColor border = DSColors::dsLineBase();
    border.setAlphaF(0.07);
    DSSurfacePainter::strokeInside(painter, card, DSRadius::content, border);
}
