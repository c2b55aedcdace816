#pragma once

#include "DSAnimation.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;
class DSTween;

// Hands a drawing a progress that runs from 0 to 1 once, after a delay, along an animation,
// when the widget first appears. With reduced motion it jumps straight to 1.
class DSReveal : public QObject
{
    Q_OBJECT

public:
    // Owned by `target`; `onProgress` is called with 0 at once and with every frame's value.
    static DSReveal* apply(QWidget* target, std::function<void(double)> onProgress, double delay = 0.3,
                           const DSAnimation& animation = DSAnimation::dsCountUp());

    double progress() const;
    bool hasStarted() const { return m_started; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    DSReveal(QWidget* target, std::function<void(double)> onProgress, double delay,
             const DSAnimation& animation);
    void start();

    QPointer<QWidget> m_target;
    DSTween* m_progress;
    std::function<void(double)> m_onProgress;
    double m_delay;
    DSAnimation m_animation;
    bool m_started = false;
};
