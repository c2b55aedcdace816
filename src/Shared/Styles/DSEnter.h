#pragma once

#include "DSEntrance.h"

#include <QObject>
#include <QPointer>

#include <optional>

class QWidget;
class DSTransformEffect;
class DSTween;

// The entrance of one widget: hidden until it is first shown, then faded in (and raised or
// grown, by kind) along the kind's curve after a delay. With reduced motion it only fades,
// over 0.2 s on the ease curve. It runs once per widget; the effect is removed when done.
class DSEnter : public QObject
{
    Q_OBJECT

public:
    // Owned by `target`.
    static DSEnter* apply(QWidget* target, DSEntrance kind = DSEntrance::rise,
                          std::optional<double> duration = std::nullopt, double delay = 0);

    DSEntrance kind() const { return m_kind; }
    double duration() const { return m_duration; }
    double delay() const { return m_delay; }
    bool isShown() const { return m_shown; }
    bool isFinished() const { return m_finished; }

signals:
    void finished();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    DSEnter(QWidget* target, DSEntrance kind, double duration, double delay);
    void start();
    void render(qreal progress);

    QPointer<QWidget> m_target;
    QPointer<DSTransformEffect> m_effect;
    DSTween* m_progress;
    DSEntrance m_kind;
    double m_duration;
    double m_delay;
    bool m_shown = false;
    bool m_finished = false;
    bool m_reduced = false;
};
