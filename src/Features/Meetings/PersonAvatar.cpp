/*
 * Paints the participant's disc, an optional ring and the initials by hand, all scaled from the
 * one size given at construction.
 */
#include "Features/Meetings/PersonAvatar.h"

#include "Shared/Extensions/Color.h"
#include "Shared/Extensions/KSFont.h"

#include <QPainter>

#include <cmath>

PersonAvatar::PersonAvatar(const MeetingPerson& person, double size, QWidget* parent)
    : QWidget(parent), m_person(person), m_size(size)
{
    // A fractional size is rounded up so the disc is not cut off: 25.5 gives a square of 26.
    const int side = int(std::ceil(size));
    setFixedSize(side, side);
}

QColor PersonAvatar::discColor() const
{
    return Color::hex(m_person.colorHex & 0xFFFFFF);
}

void PersonAvatar::setRing(const QColor& color)
{
    m_ring = color;
    update();
}

void PersonAvatar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(discColor());
    const QRectF disc(0, 0, m_size, m_size);
    painter.drawEllipse(disc);
    if (m_ring) {
        painter.setPen(QPen(*m_ring, 2));
        painter.setBrush(Qt::NoBrush);
        // Insetting by half the pen width keeps the whole stroke inside the disc.
        painter.drawEllipse(disc.adjusted(1, 1, -1, -1));
    }
    painter.setFont(KSFont::ksSystem(m_size * 0.42, QFont::DemiBold));
    painter.setPen(Qt::white);
    painter.drawText(disc, Qt::AlignCenter, m_person.initials);
}
