#pragma once

#include "Features/AgentIsland/IslandFades.h"
#include "Models/VoiceLayer/VoiceLayerState.h"
#include "Shared/Styles/DSAnimation.h"

#include <QList>
#include <QObject>

#include <optional>

class QBoxLayout;
class QVariantAnimation;
class QWidget;

// The values whose changes move the island, each along a curve of its own.
struct IslandWatch
{
    int width = 0;
    bool open = false;
    bool showAll = false;
    std::optional<AgentNotice> notice;
    std::optional<AssistantConfirm> confirm;
    bool dropHot = false;
    bool memory = false;
};

// The island's motion. The body's width, height and openness (which sets its bottom radius and
// its shadow) move to the look's, and the rows under the top row fade in and out, along the curve
// of the value that changed; when none changed, the body takes its new shape at once. Nothing
// runs at rest.
class IslandMotion : public QObject
{
    Q_OBJECT

public:
    struct Shape
    {
        qreal width = 0;
        qreal height = 0;
        // 0 closed, 1 open.
        qreal openness = 0;

        friend bool operator==(const Shape&, const Shape&) = default;
    };

    // `rows` are every widget of `column`, in their order there (IslandFades).
    IslandMotion(QBoxLayout* column, QList<QWidget*> rows, QObject* parent = nullptr);
    ~IslandMotion() override;

    // The curve of a change: that of the first changed value in the order width, open, showAll,
    // notice, confirmation, dropHot, memory; none when nothing changed.
    static std::optional<DSAnimation> curveFor(const IslandWatch& before, const IslandWatch& after);
    static DSAnimation easeOut(double seconds);

    // The rows under the top row.
    IslandFades& rows() { return m_rows; }
    const IslandFades& rows() const { return m_rows; }

    // Moves the body's shape towards the target along the curve; without one a running move is
    // turned towards it on its own curve, else the shape jumps.
    void moveTo(const Shape& target, const std::optional<DSAnimation>& curve);
    Shape shown() const { return m_shown; }
    Shape target() const { return m_to; }
    // The move of the shape; its time drives it.
    QVariantAnimation& morph() { return *m_morph; }
    bool isMorphing() const;
    // A move or a fade runs.
    bool isRunning() const;
    // Ends every move and fade at once where it was going.
    void settle();

signals:
    // The shown shape changed: the owner sizes itself again.
    void shapeChanged();

private:
    IslandFades m_rows;
    QVariantAnimation* m_morph;
    DSAnimation m_curve;
    Shape m_from;
    Shape m_to;
    Shape m_shown;
};
