/*
 * Paints a square icon button whose tile colour follows a hover tween while its symbol colour
 * stays the same. The tracker asks for a repaint as the tween moves, and paintEvent then takes the
 * current blend from tileColor(). The body and the cast shadows use the same rectangle, radius and
 * elevation, so they must change together.
 */
#include "DSIconButton.h"

#include "DSHoverTracker.h"
#include "Shared/Extensions/Color.h"
#include "Shared/Styles/DSColors.h"
#include "Shared/Styles/DSElevationSpec.h"
#include "Shared/Styles/DSIcon.h"
#include "Shared/Styles/DSRadius.h"
#include "Shared/Styles/DSShadowHost.h"
#include "Shared/Styles/DSSurfacePainter.h"

#include <QPainter>

DSIconButton::DSIconButton(const QString& systemImage, bool isDestructive, const QString& help,
                           QWidget* parent)
    : QAbstractButton(parent), m_symbol(systemImage), m_destructive(isDestructive),
      m_hover(new DSHoverTracker(this, DSAnimation::dsEase(0.16)))
{
    setFixedSize(kSize, kSize);
    setToolTip(help);
    // The button shows no text, so without help the symbol's name is what a screen reader gets.
    setAccessibleName(help.isEmpty() ? systemImage : help);
    setCursor(Qt::PointingHandCursor);
    DSShadowHost::attach(this);
}

bool DSIconButton::isHovered() const
{
    return m_hover->isHovered();
}

QColor DSIconButton::tileColor() const
{
    const QColor hover = m_destructive ? DSColors::dsDangerSoft() : DSColors::dsBrandSoft();
    // Progress 0 gives the plain fill and 1 the full soft tint, so leaving halfway fades back from
    // the blend reached.
    return Color::interpolate(DSColors::dsFill(), hover, m_hover->progress());
}

QColor DSIconButton::symbolColor() const
{
    return m_destructive ? DSColors::dsDanger() : DSColors::dsLead();
}

QList<DSShadowCaster::Shape> DSIconButton::castShadows() const
{
    QList<Shape> shapes;
    for (const DSShadow& shadow : DSElevationSpec::of(DSElevation::control).shadows) {
        shapes.append({QRectF(rect()), DSRadius::small, shadow});
    }
    return shapes;
}

void DSIconButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    DSSurfacePainter::paintBody(painter, QRectF(rect()), DSRadius::small, tileColor(), DSElevation::control);
    DSIcon::paint(painter, QRectF(rect()), m_symbol, 11, symbolColor(), QFont::Medium);
}
