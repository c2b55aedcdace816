#pragma once

#include <QGraphicsEffect>
#include <QPointF>

// Paints a widget's rendering (a snapshot of it and its children) with an opacity, a scale
// about its centre and an offset. Qt Widgets cannot scale live children, so entrances, sheet
// transitions, pulses and hover lifts all draw through this effect while they run. Each paint
// renders the widget into a snapshot first, so effects nest.
class DSTransformEffect : public QGraphicsEffect
{
    Q_OBJECT

public:
    explicit DSTransformEffect(QObject* parent = nullptr);

    qreal opacity() const { return m_opacity; }
    qreal scale() const { return m_scale; }
    QPointF offset() const { return m_offset; }
    void setOpacity(qreal opacity);
    void setScale(qreal scale);
    void setOffset(const QPointF& offset);
    void setTransform(qreal opacity, qreal scale, const QPointF& offset);
    bool isIdentity() const;

    // Applies the same opacity, scale and offset to a painter drawing in the widget's
    // coordinates (used for the widget's shadows, painted by its parent).
    void applyTo(QPainter& painter, const QRectF& widgetRect) const;

    QRectF boundingRectFor(const QRectF& rect) const override;

protected:
    void draw(QPainter* painter) override;

private:
    qreal m_opacity = 1;
    qreal m_scale = 1;
    QPointF m_offset;
};
