#pragma once

#include <QWidget>

class DSHoverTracker;

// Tracks whether the pointer is over its content and reports it, so a row can show or
// restyle parts of itself on hover; changes are timed with the hover curve. Draws nothing.
class DSHoverable : public QWidget
{
    Q_OBJECT

public:
    explicit DSHoverable(QWidget* content, QWidget* parent = nullptr);

    bool isHovered() const;
    qreal hoverProgress() const;

signals:
    void hoveredChanged(bool hovered);

private:
    DSHoverTracker* m_hover;
};
