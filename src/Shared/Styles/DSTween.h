#pragma once

#include "DSAnimation.h"

#include <QObject>
#include <QVariantAnimation>

#include <functional>

// Drives one number towards a target along a motion token, optionally after a delay, and
// reports every frame. Retargeting mid-way starts from the current value, so a hover that ends
// before its animation does reverses smoothly.
class DSTween : public QObject
{
    Q_OBJECT

public:
    explicit DSTween(qreal initial = 0, QObject* parent = nullptr);

    qreal value() const { return m_value; }
    qreal target() const { return m_target; }
    bool isRunning() const;

    void animateTo(qreal target, const DSAnimation& animation, double delaySeconds = 0);
    // Jumps without animation (Reduce Motion, first layout).
    void jumpTo(qreal target);

signals:
    void valueChanged(qreal value);
    void finished();

private:
    void startNow(const DSAnimation& animation);
    void setValue(qreal value);

    qreal m_value;
    qreal m_target;
    qreal m_from = 0;
    QVariantAnimation m_animation;
    int m_delayTimer = 0;
    DSAnimation m_pending;

protected:
    void timerEvent(QTimerEvent* event) override;
};
