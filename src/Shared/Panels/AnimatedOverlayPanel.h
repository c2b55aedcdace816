#pragma once

#include "Core/Base/Generation.h"
#include "Shared/Panels/OverlayPanel.h"
#include "Shared/Styles/DSAnimation.h"

#include <QObject>
#include <QPointer>
#include <QPropertyAnimation>
#include <QRect>

#include <memory>

class QWidget;

// One overlay panel with its appearance, disappearance and frame animations. A panel that is
// fading out already counts as hidden; a fade-in started meanwhile keeps it on screen, because a
// fade-out hides the panel only when no later show has begun since it started. Opacity needs a
// compositor; without one the fades only delay the hide, and the panel shows at once.
class AnimatedOverlayPanel : public QObject
{
    Q_OBJECT

public:
    explicit AnimatedOverlayPanel(QObject* parent = nullptr);
    ~AnimatedOverlayPanel() override;

    OverlayPanel& panel() { return *m_panel; }
    const OverlayPanel& panel() const { return *m_panel; }

    // Hosts the widget as the panel's whole content; the panel takes ownership.
    void setContent(QWidget* content);

    // On screen and not on its way out.
    bool isShown() const;
    bool isFadingOut() const { return m_fadingOut; }

    // The frame the panel has or is moving to.
    QRect frame() const { return m_frame; }
    // Sets the frame at once, ending any frame animation.
    void setFrame(const QRect& frame);
    void animateFrame(const QRect& frame, const DSAnimation& animation);

    void fadeIn();
    void fadeIn(const DSAnimation& animation);
    // Fades in while the content grows from a smaller scale with a spring.
    void springIn();
    void fadeOut();
    void fadeOut(const DSAnimation& animation);

signals:
    // A fade-out ran to its end and hid the panel.
    void fadedOut();

private:
    void appear(const DSAnimation& opacity);
    QPropertyAnimation* startOpacity(qreal target, const DSAnimation& animation);

    std::unique_ptr<OverlayPanel> m_panel;
    QPointer<QWidget> m_content;
    QPointer<QPropertyAnimation> m_opacity;
    QPointer<QPropertyAnimation> m_geometry;
    QRect m_frame;
    Generation m_shows;
    bool m_fadingOut = false;
};
