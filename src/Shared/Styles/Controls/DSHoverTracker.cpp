/*
 * Turns the enter, leave and hide events of one widget into a flag and a tween between 0 and 1.
 * The event filter feeds setHovered, which starts the tween, and each value change repaints the
 * target.
 */
#include "DSHoverTracker.h"

#include "Shared/Styles/DSTween.h"

#include <QEvent>
#include <QWidget>

DSHoverTracker::DSHoverTracker(QWidget* target, const DSAnimation& animation)
    : QObject(target), m_target(target), m_tween(new DSTween(0, this)), m_animation(animation)
{
    target->setAttribute(Qt::WA_Hover);
    target->installEventFilter(this);
    connect(m_tween, &DSTween::valueChanged, target, qOverload<>(&QWidget::update));
}

qreal DSHoverTracker::progress() const
{
    return m_tween->value();
}

void DSHoverTracker::setHovered(bool hovered)
{
    // A repeated event neither restarts the tween nor emits the signal again.
    if (hovered == m_hovered) {
        return;
    }
    m_hovered = hovered;
    m_tween->animateTo(hovered ? 1 : 0, m_animation);
    emit hoveredChanged(hovered);
}

bool DSHoverTracker::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_target) {
        return false;
    }
    if (event->type() == QEvent::Enter) {
        setHovered(true);
    } else if (event->type() == QEvent::Leave || event->type() == QEvent::Hide) {
        // Hiding counts as leaving, so the flag does not stay set on a hidden widget.
        setHovered(false);
    }
    // False lets the target still handle the event itself.
    return false;
}
