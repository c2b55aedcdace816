#pragma once

#include <QWidget>

class DSTween;

// A bubble over the window's other widgets, its bottom centre on a point of the window, with room
// around it for its shadow. It takes no pointer input. With a fade time set it fades in when
// shown and out when dismissed; without one it shows and hides at once.
class FloatingBubble : public QWidget
{
public:
    void dismiss();
    void setFadeSeconds(double seconds) { m_fadeSeconds = seconds; }
    // How much of the bubble shows, 0..1.
    double opacity() const;
    // Whether the bubble shows or is fading in.
    bool isShowing() const;

protected:
    // Room around the bubble for its shadow.
    static constexpr int kShadowRoom = 24;

    FloatingBubble(QWidget* window, double fadeSeconds);
    // Shows a bubble of `size` with its bottom centre on the point.
    void presentAt(const QSizeF& size, const QPoint& bottomCentreInWindow);

private:
    void fadeTo(double target);

    DSTween* m_opacity;
    double m_fadeSeconds;
};
