/*
 * Shows an application's icon, or its initials on a coloured tile when no icon is found. The
 * widget and the static paint() share the same helpers but differ in timing: the widget looks the
 * icon up once, when it is built, and paint() asks the resolver at each call. The colour depends
 * on the identifier alone, so renaming an application does not change it.
 */
#include "Features/MyStyle/AppStyles/AppIconTile.h"

#include "Core/Base/GraphemeCount.h"
#include "Features/MyStyle/AppStyles/AppIconResolver.h"
#include "Features/MyStyle/AppStyles/InitialsTile.h"
#include "Shared/Extensions/Color.h"

#include <QPainter>

#include <array>
#include <cmath>

namespace {

// colorIndex() takes a remainder by the size of this table, so adding, removing or reordering
// entries gives existing applications other colours.
constexpr std::array<quint32, 10> kPalette{0x3D7FC4, 0x4A8FE0, 0x3AA0D8, 0x7C4A8A, 0x3DAA5C,
                                           0x2E6DB0, 0xE0A24A, 0xE07A5F, 0xD9A93A, 0x3A3846};
constexpr int kInitialsCount = 2;

bool isLetterOrNumber(char32_t codePoint)
{
    return QChar::isLetter(codePoint) || QChar::isNumber(codePoint);
}

// A null pixmap, from a missing resolver or an icon not found, tells both callers to draw the
// initials.
QPixmap iconPixmap(const AppRef& app, double size, qreal dpr, AppIconResolver* icons)
{
    if (!icons) {
        return {};
    }
    const std::optional<QIcon> icon = icons->icon(app.bundleID);
    if (!icon) {
        return {};
    }
    // Rounded up, so a size of 21.5 asks for 22 rather than an icon that must be stretched.
    const int side = static_cast<int>(std::ceil(size));
    return icon->pixmap(QSize(side, side), dpr);
}

} // namespace

// The pixmap is made for the pixel ratio known at this moment and kept; an icon that becomes
// available later needs a new tile.
AppIconTile::AppIconTile(const AppRef& app, double size, double radius, AppIconResolver* icons,
                         QWidget* parent)
    : QWidget(parent), m_app(app), m_radius(radius), m_icon(iconPixmap(app, size, devicePixelRatioF(), icons))
{
    const int side = static_cast<int>(std::ceil(size));
    setFixedSize(side, side);
}

QString AppIconTile::initials(const QString& name)
{
    QString result;
    int kept = 0;
    for (const QString& cluster : graphemes(name)) {
        if (kept == kInitialsCount) {
            break;
        }
        // The first code point decides for the whole cluster, so a letter keeps its combining
        // marks. Anything else is skipped: "7-Zip" gives "7Z".
        if (!isLetterOrNumber(cluster.toUcs4().value(0))) {
            continue;
        }
        result += cluster;
        ++kept;
    }
    return result;
}

int AppIconTile::colorIndex(const QString& key)
{
    quint32 hash = 7;
    for (const char32_t codePoint : key.toUcs4()) {
        // Unsigned arithmetic wraps on overflow, so long keys are fine. For the key "a": 7 * 31 +
        // 97 = 314, and 314 % 10 picks entry 4.
        hash = hash * 31U + static_cast<quint32>(codePoint);
    }
    return static_cast<int>(hash % kPalette.size());
}

QColor AppIconTile::color(const QString& key)
{
    return Color::hex(kPalette.at(static_cast<size_t>(colorIndex(key))));
}

void AppIconTile::paint(QPainter& painter, const QRectF& rect, const AppRef& app, double radius,
                        AppIconResolver* icons)
{
    // The ratio comes from the device being painted on, which need not be a widget of this class.
    const QPixmap icon = iconPixmap(app, rect.width(), painter.device()->devicePixelRatioF(), icons);
    if (!icon.isNull()) {
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The source rectangle is in the pixmap's own pixels and is scaled to the target, so a
        // high-density icon fills the tile without growing past it.
        painter.drawPixmap(rect, icon, QRectF(icon.rect()));
        painter.restore();
        return;
    }
    InitialsTile::paint(painter, rect, initials(app.name), color(app.bundleID), radius);
}

void AppIconTile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!m_icon.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(QRectF(rect()), m_icon, QRectF(m_icon.rect()));
        return;
    }
    InitialsTile::paint(painter, QRectF(rect()), initials(m_app.name), color(m_app.bundleID), m_radius);
}
