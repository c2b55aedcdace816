/*
 * Paints a logo over a white tile, with an optional shadow beneath. setShadow() enlarges the
 * widget by margins that paintEvent() then skips, so all drawing works in the coordinates of the
 * original square. The scale changes only the painting, never the widget's size.
 */
#include "Shared/OnboardingKit/OnbLogo.h"

#include "Shared/OnboardingKit/OnbAsset.h"

#include <QPainter>

#include <cmath>

OnbLogo::OnbLogo(int size, QWidget* parent) : QWidget(parent), m_size(size)
{
    setFixedSize(size, size);
}

QRectF OnbLogo::tileRect() const
{
    return QRectF(0, 0, m_size, 0.9 * m_size);
}

double OnbLogo::tileRadius() const
{
    return 0.21 * m_size;
}

void OnbLogo::setScale(double scale)
{
    m_scale = scale;
    update();
}

void OnbLogo::setShadow(const QColor& color, double blur, const QPointF& offset)
{
    m_shadowColor = color;
    m_shadowBlur = blur;
    m_shadowOffset = offset;
    // The blur reaches every side and the offset adds room on the side it points to. With size
    // 100, blur 20 and offset (0, 8) the margins are 20, 20, 20 and 28, giving a widget of
    // 140x148.
    const int spread = static_cast<int>(std::ceil(blur));
    m_shadowRoom = QMargins(spread + static_cast<int>(std::ceil(std::max(0.0, -offset.x()))),
                            spread + static_cast<int>(std::ceil(std::max(0.0, -offset.y()))),
                            spread + static_cast<int>(std::ceil(std::max(0.0, offset.x()))),
                            spread + static_cast<int>(std::ceil(std::max(0.0, offset.y()))));
    setFixedSize(m_size + m_shadowRoom.left() + m_shadowRoom.right(),
                 m_size + m_shadowRoom.top() + m_shadowRoom.bottom());
    update();
}

void OnbLogo::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(m_shadowRoom.left(), m_shadowRoom.top());
    const QPointF centre(m_size / 2.0, m_size / 2.0);
    // Moving the origin to the centre and back makes the scale leave the centre in place.
    painter.translate(centre);
    painter.scale(m_scale, m_scale);
    painter.translate(-centre);
    if (m_shadowBlur > 0) {
        // Widening, fainter outlines of the tile approximate the blur.
        constexpr int kLogoShadowLayers = 6;
        painter.setPen(Qt::NoPen);
        QColor layer = m_shadowColor;
        layer.setAlphaF(m_shadowColor.alphaF() / kLogoShadowLayers);
        painter.setBrush(layer);
        // With a blur of 12 the outlines reach 12, 10, 8, 6, 4 and 2 beyond the tile. They overlap
        // most next to it, so the shadow is densest there.
        for (int i = kLogoShadowLayers; i >= 1; --i) {
            const double spread = m_shadowBlur * i / kLogoShadowLayers;
            const QRectF shadow =
                tileRect().translated(m_shadowOffset).adjusted(-spread, -spread, spread, spread);
            painter.drawRoundedRect(shadow, tileRadius() + spread, tileRadius() + spread);
        }
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(tileRect(), tileRadius(), tileRadius());
    OnbAsset::paintStretched(painter, QStringLiteral("logo"), QRectF(0, 0, m_size, m_size));
}
