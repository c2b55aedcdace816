#pragma once

#include <QObject>
#include <QPointer>

class QWidget;
class DSTransformEffect;
class DSTween;

// Shows a widget only while a condition holds (typically: the pointer is over its row),
// sliding it in from `distance` points off an edge while it fades in, with the hover curve.
// While hidden it takes no clicks: they reach what lies beneath.
class DSHoverReveal : public QObject
{
    Q_OBJECT

public:
    enum class Edge
    {
        top,
        leading,
        bottom,
        trailing
    };

    // Owned by `target`.
    static DSHoverReveal* apply(QWidget* target, bool visible, Edge from = Edge::top, double distance = 4);

    void setVisible(bool visible);
    bool isVisible() const { return m_visible; }

private:
    DSHoverReveal(QWidget* target, bool visible, Edge from, double distance);
    void render(qreal shown);

    QPointer<QWidget> m_target;
    QPointer<DSTransformEffect> m_effect;
    DSTween* m_shown;
    Edge m_edge;
    double m_distance;
    bool m_visible;
};
