/*
 * Draws a group as a row of overlapping tiles, painted left to right so that each later tile
 * covers the edge of the one before. tiles() describes the row and sizeHint() takes the width from
 * its count, while paintEvent() makes the same choices again on its own. The two must stay in
 * step, or the tiles no longer fit the width.
 */
#include "Features/MyStyle/AppStyles/AppIconStack.h"

#include "Features/MyStyle/AppStyles/AppIconTile.h"
#include "Features/MyStyle/AppStyles/InitialsTile.h"
#include "Shared/Extensions/Color.h"
#include "Shared/Styles/DSColors.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

constexpr double kLeading = 6;
constexpr int kMinimumWidth = 40;
constexpr double kRing = 2;
const QString kRestMark = QStringLiteral("\u2217");
const QString kEmptyMark = QStringLiteral("\u00B7");

// Draws the ring inside the tile's edge: the path is inset by 1, half the pen, and its radius
// drops from 7 to 6 to match. The painter's state is restored for the tiles that follow.
void paintRing(QPainter& painter, const QRectF& tile)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(Color::hex(0xF8F7FC), kRing);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const QRectF inside = tile.adjusted(kRing / 2, kRing / 2, -kRing / 2, -kRing / 2);
    painter.drawRoundedRect(inside, AppIconStack::kRadius - kRing / 2, AppIconStack::kRadius - kRing / 2);
    painter.restore();
}

} // namespace

// The group is copied, so a later change to it needs a new stack.
AppIconStack::AppIconStack(const AppStyleGroup& group, AppIconResolver* icons, QWidget* parent)
    : QWidget(parent), m_group(group), m_icons(icons)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QStringList AppIconStack::tiles() const
{
    // Tested before the list of applications, so the catch-all group shows its mark even if it
    // holds some.
    if (m_group.isRest) {
        return {kRestMark};
    }
    if (m_group.apps.isEmpty()) {
        return {kEmptyMark};
    }
    QStringList tiles;
    for (const AppRef& app : m_group.apps.mid(0, kShown)) {
        tiles.append(app.bundleID);
    }
    // Seven applications give four identifiers and "+3"; exactly four give no counter.
    if (m_group.apps.size() > kShown) {
        tiles.append(QStringLiteral("+%1").arg(m_group.apps.size() - kShown));
    }
    return tiles;
}

QSize AppIconStack::sizeHint() const
{
    const qsizetype count = tiles().size();
    // Neighbours share 6 units: five tiles take 6 + 110 - 24 = 92. A single tile needs 28 and is
    // raised to the minimum of 40.
    const double width = kLeading + kTile * double(count) - kOverlap * double(count - 1);
    return QSize(std::max(kMinimumWidth, static_cast<int>(std::ceil(width))), static_cast<int>(kTile));
}

void AppIconStack::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double top = (height() - kTile) / 2;
    QRectF tile(kLeading, top, kTile, kTile);
    if (m_group.isRest) {
        InitialsTile::paint(painter, tile, kRestMark, Color::hex(0xB8B4C2), kRadius);
        paintRing(painter, tile);
        return;
    }
    if (m_group.apps.isEmpty()) {
        InitialsTile::paint(painter, tile, kEmptyMark, Color::hex(0xD8D5E0), kRadius);
        return;
    }
    for (const AppRef& app : m_group.apps.mid(0, kShown)) {
        // The clip rounds the corners here, because AppIconTile draws an icon square.
        QPainterPath clip;
        clip.addRoundedRect(tile, kRadius, kRadius);
        painter.save();
        painter.setClipPath(clip);
        AppIconTile::paint(painter, tile, app, kRadius, m_icons);
        painter.restore();
        // Comes after restore(), so the clip does not trim the ring.
        paintRing(painter, tile);
        // Moves on by 16, the tile less its overlap. After the last application this is already
        // the counter's place.
        tile.translate(kTile - kOverlap, 0);
    }
    if (m_group.apps.size() > kShown) {
        InitialsTile::paint(painter, tile, QStringLiteral("+%1").arg(m_group.apps.size() - kShown),
                            DSColors::dsSecondary(), kRadius);
    }
}
