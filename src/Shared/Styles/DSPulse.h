#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;
class DSTransformEffect;

// Makes a widget breathe (fade to 0.45 and shrink to 0.8 at mid-cycle) while active, driven by
// the shared 30 Hz ticker. Inactive, or with reduced motion, the widget is shown unchanged and
// nothing ticks; once the widget is hidden (itself, with a parent or with its window, closed to the
// tray) or its window minimised, it keeps its look and the ticker stops driving it until it is
// back on screen, so nothing is painted for it.
class DSPulse : public QObject
{
    Q_OBJECT

public:
    // Owned by `target`.
    static DSPulse* apply(QWidget* target, bool active = true, double period = 1.2, double phase = 0);
    // The look at each tick: the opacity and the scale to draw at; (1, 1) once it stops.
    using Look = std::function<void(double opacity, double scale)>;
    // For a widget that draws its own pulsing part (a dot in a clock): the pulse tells it the look
    // at each tick instead of drawing the whole widget off screen at it, on the same terms (on
    // screen, active, motion not reduced). Owned by `target`.
    static DSPulse* drawnBy(QWidget* target, Look look, bool active = true, double period = 1.2,
                            double phase = 0);

    void setActive(bool active);
    bool isActive() const { return m_active; }
    bool isTicking() const { return m_ticking; }
    // Whether the ticker drives it now: ticking and on screen.
    bool isDriven() const { return m_driven; }
    double period() const { return m_period; }
    double phase() const { return m_phase; }

private:
    DSPulse(QWidget* target, Look look, bool active, double period, double phase);
    void refresh();
    void followScreen();
    void onTick();
    bool eventFilter(QObject* watched, QEvent* event) override;

    QPointer<QWidget> m_target;
    QPointer<DSTransformEffect> m_effect;
    Look m_look;
    bool m_active;
    bool m_ticking = false;
    bool m_driven = false;
    // Hidden after it was shown (itself, or with its window or a parent).
    bool m_hidden = false;
    QPointer<QWidget> m_window;
    double m_period;
    double m_phase;
};
