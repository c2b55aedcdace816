/*
 * Slides and fades a widget in or out by animating one value between 0 (hidden) and 1 (shown),
 * which render() turns into opacity and an offset. The widget keeps its place in the layout
 * throughout, because only its graphics effect and mouse handling change.
 */
#include "DSHoverReveal.h"

#include "DSTransformEffect.h"
#include "DSTween.h"

#include <QWidget>

DSHoverReveal* DSHoverReveal::apply(QWidget* target, bool visible, Edge from, double distance)
{
    return new DSHoverReveal(target, visible, from, distance);
}

DSHoverReveal::DSHoverReveal(QWidget* target, bool visible, Edge from, double distance)
    : QObject(target), m_target(target), m_shown(new DSTween(visible ? 1 : 0, this)), m_edge(from),
      m_distance(distance), m_visible(visible)
{
    m_effect = new DSTransformEffect();
    target->setGraphicsEffect(m_effect);
    connect(m_shown, &DSTween::valueChanged, this, &DSHoverReveal::render);
    target->setAttribute(Qt::WA_TransparentForMouseEvents, !visible);
    render(m_shown->value());
}

void DSHoverReveal::setVisible(bool visible)
{
    if (m_visible == visible) {
        return;
    }
    m_visible = visible;
    if (m_target) {
        // Switched before the animation runs, so a widget that is fading out already lets clicks
        // through.
        m_target->setAttribute(Qt::WA_TransparentForMouseEvents, !visible);
    }
    m_shown->animateTo(visible ? 1 : 0, DSAnimation::dsHover());
}

void DSHoverReveal::render(qreal shown)
{
    if (!m_effect) {
        return;
    }
    // With a distance of 4 and shown at 0.25, the widget is 3 units from its resting place.
    const double away = m_distance * (1.0 - shown);
    QPointF offset;
    switch (m_edge) {
    case Edge::top:
        offset = QPointF(0, -away);
        break;
    case Edge::bottom:
        offset = QPointF(0, away);
        break;
    // Leading means left here, whatever the layout direction.
    case Edge::leading:
        offset = QPointF(-away, 0);
        break;
    case Edge::trailing:
        offset = QPointF(away, 0);
        break;
    }
    m_effect->setTransform(shown, 1.0, offset);
}
