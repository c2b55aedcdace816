#pragma once

#include "Services/CodingAgents/Memory/KesMemoryGraph.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointF>
#include <QStringList>

#include <functional>
#include <optional>

// The memory view's model: the vault's graph as nodes on a 652 × 190 canvas laid out by a small
// force-directed simulation (pairwise repulsion, springs along links, a pull to the centre, damping
// and cooling), the notes the user expanded into their extra labels, the hovered and the dragged
// node. Positions survive reloads for the notes that stay.
class MemoryGraphModel : public QObject
{
    Q_OBJECT

public:
    static constexpr double width = 652;
    static constexpr double height = 190;

    struct Point
    {
        double x = 0;
        double y = 0;
        double vx = 0;
        double vy = 0;
        QDateTime born; // invalid for the graph's own notes
    };

    // A uniform number in [0, 1).
    using Random = std::function<double()>;

    explicit MemoryGraphModel(Random random = {}, QObject* parent = nullptr);

    const KesMemoryGraph& graph() const { return m_graph; }
    const QStringList& ids() const { return m_ids; }
    const QList<QStringList>& edges() const { return m_edges; }
    int degree(const QString& id) const { return m_degree.value(id); }
    const QHash<QString, Point>& points() const { return m_points; }
    double alpha() const { return m_alpha; }
    const QStringList& expanded() const { return m_expanded; }
    std::optional<QString> hover() const { return m_hover; }
    void setHover(const std::optional<QString>& id);
    std::optional<QString> dragging() const { return m_dragging; }
    void setDragging(const std::optional<QString>& id) { m_dragging = id; }

    bool isSettled() const;
    void load(const KesMemoryGraph& graph);
    // Reheats to at least the temperature; never cools.
    void start(double alpha);
    void toggle(const QString& id);
    static bool isKid(const QString& id);
    void tick();
    std::optional<QString> nodeAt(QPointF p) const;
    void move(const QString& id, QPointF p);
    QString label(const QString& id) const;
    bool isNear(const QString& id) const;

signals:
    void hoverChanged();
    void expandedChanged();

private:
    void rebuild();
    void repel();
    void pull();
    void moveAll();

    Random m_random;
    KesMemoryGraph m_graph;
    QStringList m_ids;
    QHash<QString, QString> m_labels;
    QList<QStringList> m_edges;
    QHash<QString, int> m_degree;
    QHash<QString, Point> m_points;
    double m_alpha = 1.0;
    std::optional<QString> m_hover;
    QStringList m_expanded;
    std::optional<QString> m_dragging;
};
