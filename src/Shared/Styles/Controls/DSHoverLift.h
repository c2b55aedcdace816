#pragma once

#include "Shared/Styles/DSShadowCaster.h"

#include <QPointer>
#include <QWidget>

class DSHoverTracker;
class DSTransformEffect;

// A card that rises under the pointer: its surface goes from the card elevation to the hover
// elevation and it moves 3 pt up, both on the hover curve.
class DSHoverLift : public QWidget, public DSShadowCaster
{
    Q_OBJECT

public:
    explicit DSHoverLift(double radius = 12, QWidget* parent = nullptr);

    bool isHovered() const;
    qreal liftProgress() const;
    QList<Shape> castShadows() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void render();

    double m_radius;
    DSHoverTracker* m_hover;
    QPointer<DSTransformEffect> m_effect;
};
