/*
 * Draws a card that rises by up to 3 units and changes its shadows while hovered. The hover
 * tracker's progress is the single source of both: each tween step calls render(), which moves the
 * widget through its effect and has the shadows updated. castShadows() then works out the shadows
 * for that same progress.
 */
#include "DSHoverLift.h"

#include "DSHoverTracker.h"
#include "Shared/Extensions/Color.h"
#include "Shared/Styles/DSColors.h"
#include "Shared/Styles/DSElevationSpec.h"
#include "Shared/Styles/DSShadowHost.h"
#include "Shared/Styles/DSSurfacePainter.h"
#include "Shared/Styles/DSTransformEffect.h"
#include "Shared/Styles/DSTween.h"

#include <QPainter>

namespace {

DSShadow lerp(const DSShadow& a, const DSShadow& b, double t)
{
    QColor from = a.color;
    // A fully transparent start takes the other shadow's colour at zero opacity, so the shadow
    // fades in without passing through an unrelated tint.
    if (from.alpha() == 0) {
        from = Color::withOpacity(b.color, 0);
    }
    return {Color::interpolate(from, b.color, t), a.blur + (b.blur - a.blur) * t, a.y + (b.y - a.y) * t};
}

} // namespace

DSHoverLift::DSHoverLift(double radius, QWidget* parent)
    : QWidget(parent), m_radius(radius), m_hover(new DSHoverTracker(this, DSAnimation::dsHover()))
{
    DSShadowHost::attach(this);
    m_effect = new DSTransformEffect();
    // The widget takes ownership of the effect.
    setGraphicsEffect(m_effect);
    // Listens to the tween found among the tracker's children, so the tracker must have created it
    // by now.
    connect(m_hover->findChild<DSTween*>(), &DSTween::valueChanged, this, &DSHoverLift::render);
}

bool DSHoverLift::isHovered() const
{
    return m_hover->isHovered();
}

qreal DSHoverLift::liftProgress() const
{
    return m_hover->progress();
}

void DSHoverLift::render()
{
    if (m_effect) {
        // Negative y is up: a progress of 0.5 lifts the card by 1.5.
        m_effect->setOffset(QPointF(0, -3.0 * m_hover->progress()));
    }
    DSShadowHost::updateShadows(this);
}

QList<DSShadowCaster::Shape> DSHoverLift::castShadows() const
{
    const DSElevationSpec rest = DSElevationSpec::of(DSElevation::card);
    const DSElevationSpec lifted = DSElevationSpec::of(DSElevation::cardHover);
    const double t = m_hover->progress();
    QList<Shape> shapes;
    // Shadows are paired by index, so the hover elevation needs at least as many as the resting
    // one, in matching order. Halfway, blurs of 2 and 10 would give 6.
    for (size_t i = 0; i < rest.shadows.size(); ++i) {
        shapes.append({QRectF(rect()), m_radius, lerp(rest.shadows[i], lifted.shadows[i], t)});
    }
    return shapes;
}

void DSHoverLift::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    DSSurfacePainter::paintBody(painter, QRectF(rect()), m_radius, DSColors::dsSurface(), DSElevation::card);
}
