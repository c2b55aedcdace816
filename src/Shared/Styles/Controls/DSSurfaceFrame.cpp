/*
 * Paints a rounded body from a fill, a radius and an elevation, and describes the matching shadows
 * as shapes for the shadow host attached at construction. Setters that affect the shadows notify
 * that host as well as repainting the frame.
 */
#include "DSSurfaceFrame.h"

#include "Shared/Styles/DSElevationSpec.h"
#include "Shared/Styles/DSShadowHost.h"
#include "Shared/Styles/DSSurfacePainter.h"

#include <QPainter>

DSSurfaceFrame::DSSurfaceFrame(DSElevation elevation, double radius, const QColor& fill, QWidget* parent)
    : QWidget(parent), m_elevation(elevation), m_radius(radius), m_fill(fill)
{
    DSShadowHost::attach(this);
}

double DSSurfaceFrame::radius() const
{
    // The capsule radius is worked out from the current rectangle at each call, so it follows a
    // resize.
    return m_radius == kCapsule ? DSSurfacePainter::capsuleRadius(QRectF(rect())) : m_radius;
}

void DSSurfaceFrame::setElevation(DSElevation elevation)
{
    if (elevation == m_elevation) {
        return;
    }
    // Called on both sides of the change because the shadows come from m_elevation: first for the
    // old set, then for the new.
    DSShadowHost::updateShadows(this);
    m_elevation = elevation;
    DSShadowHost::updateShadows(this);
    update();
}

void DSSurfaceFrame::setFill(const QColor& fill)
{
    m_fill = fill;
    update();
}

void DSSurfaceFrame::setRadius(double radius)
{
    m_radius = radius;
    DSShadowHost::updateShadows(this);
    update();
}

QList<DSShadowCaster::Shape> DSSurfaceFrame::castShadows() const
{
    QList<Shape> shapes;
    for (const DSShadow& shadow : DSElevationSpec::of(m_elevation).shadows) {
        shapes.append({QRectF(rect()), radius(), shadow});
    }
    return shapes;
}

void DSSurfaceFrame::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    DSSurfacePainter::paintBody(painter, QRectF(rect()), radius(), m_fill, m_elevation);
}
