#pragma once

#include <QWidget>

// The application's logo on a white rounded tile, `size` points square. The tile fills the top
// nine tenths of the square; the logo image is stretched over the whole square.
class OnbLogo : public QWidget
{
    Q_OBJECT

public:
    explicit OnbLogo(int size, QWidget* parent = nullptr);

    // The white tile inside the square.
    QRectF tileRect() const;
    double tileRadius() const;
    // Draws the tile and the logo scaled about the square's centre (an entrance); 1 at rest.
    void setScale(double scale);
    double scale() const { return m_scale; }
    // A soft shadow under the tile, scaled with it; the widget grows by the room the shadow needs
    // and keeps the square in its place inside.
    void setShadow(const QColor& color, double blur, const QPointF& offset);
    QMargins shadowRoom() const { return m_shadowRoom; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_size;
    double m_scale = 1;
    QColor m_shadowColor;
    double m_shadowBlur = 0;
    QPointF m_shadowOffset;
    QMargins m_shadowRoom;
};
