/*
 * Lays a widget over a window and drives its visibility with one opacity tween. presentAt()
 * places, raises and shows it before fading to 1; dismiss() fades to 0, and the end of that fade
 * hides it. Subclasses paint with opacity(), and a tween step triggers their repaint.
 */
#include "Features/MeetingPlayback/FloatingBubble.h"

#include "Shared/Styles/DSAnimation.h"
#include "Shared/Styles/DSReduceMotion.h"
#include "Shared/Styles/DSTween.h"

#include <cmath>

FloatingBubble::FloatingBubble(QWidget* window, double fadeSeconds)
    : QWidget(window), m_opacity(new DSTween(0, this)), m_fadeSeconds(fadeSeconds)
{
    connect(m_opacity, &DSTween::valueChanged, this, qOverload<>(&QWidget::update));
    connect(m_opacity, &DSTween::finished, this, [this] {
        // A fade-in finishes here too, so only an end value of 0 may hide the widget.
        if (m_opacity->value() == 0) {
            hide();
        }
    });
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    hide();
}

void FloatingBubble::presentAt(const QSizeF& size, const QPoint& bottomCentreInWindow)
{
    // A bubble of 100.4 by 28 makes a widget of 149 by 76. For the point (200, 100) its top left
    // is (126, 48) and its bottom 124, which puts the bubble's bottom at 100.
    const int width = int(std::ceil(size.width())) + 2 * kShadowRoom;
    const int height = int(std::ceil(size.height())) + 2 * kShadowRoom;
    setGeometry(bottomCentreInWindow.x() - width / 2, bottomCentreInWindow.y() - height + kShadowRoom, width,
                height);
    raise();
    show();
    fadeTo(1);
    update();
}

void FloatingBubble::dismiss()
{
    if (isVisible()) {
        fadeTo(0);
    }
}

double FloatingBubble::opacity() const
{
    return m_opacity->value();
}

bool FloatingBubble::isShowing() const
{
    return isVisible() && m_opacity->target() == 1;
}

void FloatingBubble::fadeTo(double target)
{
    // Repeated calls, such as one per mouse move, leave a fade already heading to this target
    // alone instead of restarting it.
    if (m_opacity->target() == target && (m_opacity->isRunning() || m_opacity->value() == target)) {
        return;
    }
    if (m_fadeSeconds <= 0 || DSReduceMotion::instance().isOn()) {
        m_opacity->jumpTo(target);
    } else {
        m_opacity->animateTo(target, DSAnimation::dsEase(m_fadeSeconds));
    }
}
