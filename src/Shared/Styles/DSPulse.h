#pragma once

#include <QObject>
#include <QPointer>

class QWidget;
class DSTransformEffect;

// Makes a widget breathe (fade to 0.45 and shrink to 0.8 at mid-cycle) while active, driven by
// the shared 30 Hz ticker. Inactive, or with reduced motion, the widget is shown unchanged and
// nothing ticks.
class DSPulse : public QObject
{
    Q_OBJECT

public:
    // Owned by `target`.
    static DSPulse* apply(QWidget* target, bool active = true, double period = 1.2, double phase = 0);

    void setActive(bool active);
    bool isActive() const { return m_active; }
    bool isTicking() const { return m_ticking; }
    double period() const { return m_period; }
    double phase() const { return m_phase; }

private:
    DSPulse(QWidget* target, bool active, double period, double phase);
    void refresh();
    void onTick();

    QPointer<QWidget> m_target;
    QPointer<DSTransformEffect> m_effect;
    bool m_active;
    bool m_ticking = false;
    double m_period;
    double m_phase;
};
