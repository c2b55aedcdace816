#pragma once

#include "Shared/Styles/DSElevation.h"
#include "Shared/Styles/DSShadowCaster.h"

#include <QColor>
#include <QWidget>

// A container drawn as a design-system surface: its fill in a rounded rectangle (or capsule)
// with the elevation's inner ring; its two shadow layers fall outside it and are painted by
// its parent. The surface adds no padding and never changes its content's size.
class DSSurfaceFrame : public QWidget, public DSShadowCaster
{
    Q_OBJECT

public:
    static constexpr double kCapsule = -1;

    explicit DSSurfaceFrame(DSElevation elevation = DSElevation::card, double radius = 12,
                            const QColor& fill = Qt::white, QWidget* parent = nullptr);

    DSElevation elevation() const { return m_elevation; }
    double radius() const;
    QColor fill() const { return m_fill; }
    void setElevation(DSElevation elevation);
    void setFill(const QColor& fill);
    void setRadius(double radius);

    QList<Shape> castShadows() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DSElevation m_elevation;
    double m_radius;
    QColor m_fill;
};
