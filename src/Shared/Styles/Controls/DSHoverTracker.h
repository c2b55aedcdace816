#pragma once

#include "Shared/Styles/DSAnimation.h"

#include <QObject>

class DSTween;
class QWidget;

// The hovered flag of a control (false until the pointer first enters) and its animated
// progress 0..1 along the control's curve. The control repaints on every frame.
class DSHoverTracker : public QObject
{
    Q_OBJECT

public:
    DSHoverTracker(QWidget* target, const DSAnimation& animation);

    bool isHovered() const { return m_hovered; }
    qreal progress() const;
    void setHovered(bool hovered);

signals:
    void hoveredChanged(bool hovered);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_target;
    DSTween* m_tween;
    DSAnimation m_animation;
    bool m_hovered = false;
};
