#pragma once

#include <QGraphicsEffect>
#include <QVariantAnimation>

class QWidget;

// The loading placeholder look: the widget dimmed to 40 % with a bright diagonal band that
// sweeps across it every 1.4 s from the moment it first appears. In a preview host the band
// stays still at the start.
class Shimmer : public QGraphicsEffect
{
    Q_OBJECT

public:
    // Owned by `target`.
    static Shimmer* apply(QWidget* target);

    qreal phase() const { return m_phase; }
    // Holds the band still at a phase (still screenshots).
    void freezeAt(qreal phase);
    bool isRunning() const { return m_animation.state() == QAbstractAnimation::Running; }
    // Opacity multiplier at a point along the diagonal (0 top-leading, 1 bottom-trailing).
    static qreal maskAt(qreal diagonal, qreal phase);

protected:
    void draw(QPainter* painter) override;

private:
    explicit Shimmer(QObject* parent);

    qreal m_phase = 0;
    bool m_appeared = false;
    QVariantAnimation m_animation;
};
