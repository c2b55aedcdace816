/*
 * Paints a white rounded tile and the logo over it, both in proportion to one size.
 */
#include "Features/Onboarding/OnbLogo.h"

#include "Features/Onboarding/OnbAsset.h"

#include <QPainter>

OnbLogo::OnbLogo(int size, QWidget* parent) : QWidget(parent), m_size(size)
{
    setFixedSize(size, size);
}

QRectF OnbLogo::tileRect() const
{
    // At size 100 the tile is 100 x 90 with a corner radius of 21.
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

void OnbLogo::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(m_size / 2.0, m_size / 2.0);
    // Moving the centre to the origin and back makes the scaling work around the middle instead of
    // the top-left corner.
    painter.translate(centre);
    painter.scale(m_scale, m_scale);
    painter.translate(-centre);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(tileRect(), tileRadius(), tileRadius());
    OnbAsset::paintStretched(painter, QStringLiteral("logo"), QRectF(0, 0, m_size, m_size));
}
