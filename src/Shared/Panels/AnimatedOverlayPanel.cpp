/*
 * Shows, hides and moves one panel with two independent animations, one for opacity and one for
 * geometry. Both kinds of fade end in startOpacity, which stops the running fade and goes on from
 * the opacity the window has. A ticket from m_shows ties the end of a fade-out to the show it
 * belongs to. Set the frame before fading in, as appear places the panel at the stored one.
 */
#include "Shared/Panels/AnimatedOverlayPanel.h"

#include "Shared/Styles/DSTransformEffect.h"
#include "Shared/Styles/DSTween.h"

#include <QTimer>
#include <QVBoxLayout>

namespace {

const DSAnimation kFadeIn = DSAnimation::cubic({0.0, 0.0}, {0.58, 1.0}, 0.18);
const DSAnimation kSpringOpacity = DSAnimation::cubic({0.0, 0.0}, {0.58, 1.0}, 0.2);
const DSAnimation kFadeOut = DSAnimation::cubic({0.42, 0.0}, {1.0, 1.0}, 0.15);
constexpr qreal kSpringStartScale = 0.78;
// Some window managers stack a window shown a moment ago below the one they were busy raising.
constexpr int kRaiseAgainMs = 80;

} // namespace

AnimatedOverlayPanel::AnimatedOverlayPanel(QObject* parent)
    : QObject(parent), m_panel(std::make_unique<OverlayPanel>())
{
    auto* layout = new QVBoxLayout(m_panel.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The controller sets every frame; the content never resizes its window.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
}

AnimatedOverlayPanel::~AnimatedOverlayPanel() = default;

void AnimatedOverlayPanel::setContent(QWidget* content)
{
    m_content = content;
    m_panel->layout()->addWidget(content);
}

bool AnimatedOverlayPanel::isShown() const
{
    return m_panel->isVisible() && !m_fadingOut;
}

void AnimatedOverlayPanel::setFrame(const QRect& frame)
{
    if (m_geometry) {
        m_geometry->stop();
    }
    m_frame = frame;
    m_panel->setGeometry(frame);
}

void AnimatedOverlayPanel::animateFrame(const QRect& frame, const DSAnimation& animation)
{
    if (m_geometry) {
        m_geometry->stop();
    }
    // Stored before the move ends, so a show during it uses the destination.
    m_frame = frame;
    auto* geometry = new QPropertyAnimation(m_panel.get(), "geometry", this);
    // Starts from where the panel is now: a move from x 100 to 200 interrupted at 150 goes on from
    // 150 without a jump.
    geometry->setStartValue(m_panel->geometry());
    geometry->setEndValue(frame);
    geometry->setDuration(animation.durationMs());
    geometry->setEasingCurve(animation.curve);
    // The animation deletes itself once stopped and the QPointer then reads null, which the checks
    // before stop() rely on.
    m_geometry = geometry;
    geometry->start(QAbstractAnimation::DeleteWhenStopped);
}

void AnimatedOverlayPanel::fadeIn()
{
    appear(kFadeIn);
}

void AnimatedOverlayPanel::fadeIn(const DSAnimation& animation)
{
    appear(animation);
}

void AnimatedOverlayPanel::springIn()
{
    appear(kSpringOpacity);
    if (!m_content) {
        return;
    }
    auto* effect = new DSTransformEffect(m_content);
    effect->setScale(kSpringStartScale);
    m_content->setGraphicsEffect(effect);
    auto* tween = new DSTween(kSpringStartScale, this);
    connect(tween, &DSTween::valueChanged, effect, &DSTransformEffect::setScale);
    QPointer<QWidget> content = m_content;
    QPointer<DSTransformEffect> running = effect;
    connect(tween, &DSTween::finished, this, [tween, content, running] {
        tween->deleteLater();
        // A second spring replaces the effect while the first tween may still run. Comparing them
        // keeps the older tween from removing the newer effect.
        if (content && running && content->graphicsEffect() == running) {
            content->setGraphicsEffect(nullptr);
        }
    });
    tween->animateTo(1.0, DSAnimation::spring());
}

void AnimatedOverlayPanel::fadeOut()
{
    fadeOut(kFadeOut);
}

void AnimatedOverlayPanel::fadeOut(const DSAnimation& animation)
{
    // A hidden panel, or one already fading, starts nothing, so such a call brings no fadedOut of
    // its own.
    if (!m_panel->isVisible() || m_fadingOut) {
        return;
    }
    m_fadingOut = true;
    const Generation::Ticket ticket = m_shows.next();
    QPropertyAnimation* opacity = startOpacity(0.0, animation);
    connect(opacity, &QPropertyAnimation::finished, this, [this, ticket] {
        if (!m_shows.isCurrent(ticket)) {
            return;
        }
        // Cleared before the hide and the signal, so a slot that shows the panel again finds no
        // fade under way.
        m_fadingOut = false;
        m_panel->hide();
        emit fadedOut();
    });
}

void AnimatedOverlayPanel::appear(const DSAnimation& opacity)
{
    m_shows.invalidate();
    m_fadingOut = false;
    if (m_opacity) {
        m_opacity->stop();
    }
    // Comes before the show, so the first frame is not opaque, and startOpacity reads it back as
    // its start value. A show during a fade-out therefore also begins from 0.
    m_panel->setWindowOpacity(0.0);
    m_panel->showAt(m_frame);
    startOpacity(1.0, opacity);
    QPointer<OverlayPanel> panel = m_panel.get();
    QTimer::singleShot(kRaiseAgainMs, this, [panel] {
        // A panel hidden again within the delay is left alone.
        if (panel && panel->isVisible()) {
            panel->raise();
        }
    });
}

QPropertyAnimation* AnimatedOverlayPanel::startOpacity(qreal target, const DSAnimation& animation)
{
    if (m_opacity) {
        m_opacity->stop();
    }
    auto* opacity = new QPropertyAnimation(m_panel.get(), "windowOpacity", this);
    opacity->setStartValue(m_panel->windowOpacity());
    opacity->setEndValue(target);
    opacity->setDuration(animation.durationMs());
    opacity->setEasingCurve(animation.curve);
    m_opacity = opacity;
    opacity->start(QAbstractAnimation::DeleteWhenStopped);
    // Handed back for connecting to its end; it must not be kept, since it is deleted after
    // stopping.
    return opacity;
}
