/*
 * Paints a fixed-size button by hand: a soft fill while hovered, then a dashed outline and a plus
 * sign over it. The hover state is read from the tracker at each paint.
 */
#include "Features/MyStyle/AppStyles/AddToGroupTile.h"

#include "Shared/Styles/Controls/DSHoverTracker.h"
#include "Shared/Styles/DSAnimation.h"
#include "Shared/Styles/DSColors.h"
#include "Shared/Styles/DSIcon.h"

#include <QPainter>

namespace {

constexpr double kAddTileRadius = 10;
constexpr double kStroke = 1.5;

} // namespace

AddToGroupTile::AddToGroupTile(QWidget* parent) : QAbstractButton(parent)
{
    setFixedSize(kSize, kSize);
    setCursor(Qt::PointingHandCursor);
    setToolTip(tr("Добавить приложение"));
    setAccessibleName(tr("Добавить приложение"));
    m_hover = new DSHoverTracker(this, DSAnimation::dsHover());
}

void AddToGroupTile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool hovered = m_hover->isHovered();
    // Inset by half the stroke, 0.75, so the outline is not cut off at the widget's edge.
    const QRectF outline = QRectF(rect()).adjusted(kStroke / 2, kStroke / 2, -kStroke / 2, -kStroke / 2);
    if (hovered) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(DSColors::dsBrandSoft());
        painter.drawRoundedRect(QRectF(rect()), kAddTileRadius, kAddTileRadius);
    }
    QColor stroke = DSColors::dsBrand();
    stroke.setAlphaF(hovered ? 1.0 : 0.55);
    QPen pen(stroke, kStroke, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    // Qt counts dash lengths in pen widths, so dividing by the stroke gives dashes of 3 and gaps
    // of 2.5 units at any stroke width.
    pen.setDashPattern({3 / kStroke, 2.5 / kStroke});
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The radius shrinks by the same 0.75, to 9.25, which keeps the outer edge of the stroke on
    // the fill's corner of 10.
    painter.drawRoundedRect(outline, kAddTileRadius - kStroke / 2, kAddTileRadius - kStroke / 2);
    DSIcon::paint(painter, QRectF(rect()), QStringLiteral("plus"), 12, DSColors::dsBrand(), QFont::DemiBold);
}
