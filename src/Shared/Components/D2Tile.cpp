/*
 * Paints a fixed 40 by 40 tile in three layers (fill, thin border, symbol), with the off flag
 * picking the colours of each. The glow is not painted here: castShadows only describes it, and
 * the constructor attaches the tile to DSShadowHost.
 */
#include "D2Tile.h"

#include "Shared/Extensions/Color.h"
#include "Shared/Extensions/KSColors.h"
#include "Shared/Styles/DSIcon.h"
#include "Shared/Styles/DSShadowHost.h"

#include <QLinearGradient>
#include <QPainter>

namespace {

constexpr double kRadius = 11;

} // namespace

D2Tile::D2Tile(const QString& systemImage, bool isOff, QWidget* parent)
    : QWidget(parent), m_symbol(systemImage), m_off(isOff)
{
    setFixedSize(kSize, kSize);
    setAccessibleName(systemImage);
    DSShadowHost::attach(this);
}

QList<DSShadowCaster::Shape> D2Tile::castShadows() const
{
    // Off keeps the shape but at opacity 0, so the list has one entry in both states.
    return {{QRectF(rect()), kRadius, {Color::withOpacity(KSColors::ksBrand(), m_off ? 0.0 : 0.08), 2.5, 2}}};
}

void D2Tile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    painter.setPen(Qt::NoPen);
    if (m_off) {
        painter.setBrush(Color::hex(0xF5F5F7));
    } else {
        QLinearGradient gradient(bounds.center().x(), 0, bounds.right(), bounds.bottom());
        gradient.setColorAt(0, Color::hex(0xF7F5FD));
        gradient.setColorAt(1, Color::hex(0xEFEBF8));
        painter.setBrush(gradient);
    }
    painter.drawRoundedRect(bounds, kRadius, kRadius);
    painter.setPen(QPen(m_off ? Color::hex(0xECECF0) : Color::hex(0xECE7F6), 1));
    painter.setBrush(Qt::NoBrush);
    // A pen 1 wide is centred on its path, so the inset of 0.5 keeps the whole stroke inside the
    // tile.
    painter.drawRoundedRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
    DSIcon::paint(painter, bounds, m_symbol, 18, m_off ? Color::hex(0xB0AFBA) : KSColors::ksBrandStrong(),
                  QFont::DemiBold);
}
