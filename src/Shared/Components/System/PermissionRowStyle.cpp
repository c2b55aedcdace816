/*
 * Turns the colours and sizes of a permission row into style sheet strings, fonts and a shadow.
 * Everything is computed on request and nothing is stored. The granted flag picks green or orange
 * for the badge, and the same green and orange colour the granted text and the note.
 */
#include "Shared/Components/System/PermissionRowStyle.h"

#include "Shared/Extensions/KSColors.h"
#include "Shared/Extensions/KSFont.h"

namespace {

const QColor kOrange(0xFF, 0x95, 0x00);
constexpr auto kBorder = "#EFEDF4";

// QColor::name() would drop the alpha that the orange badge fill needs. That fill becomes
// rgba(255, 149, 0, ...) with an alpha of about 0.12.
QString rgba(const QColor& color)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alphaF());
}

} // namespace

QColor PermissionRowStyle::badgeFill(bool granted)
{
    if (granted) {
        return KSColors::ksGreenSoft();
    }
    // Works on a copy, as the symbol and the note use the orange at full strength.
    QColor fill = kOrange;
    fill.setAlphaF(0.12);
    return fill;
}

QColor PermissionRowStyle::badgeSymbolColor(bool granted)
{
    return granted ? KSColors::ksGreen() : kOrange;
}

QFont PermissionRowStyle::badgeSymbolFont()
{
    return KSFont::ksCallout();
}

QString PermissionRowStyle::cardStyleSheet()
{
    // The id selector keeps the border and background off the labels inside the row.
    return QStringLiteral("#permissionRow { background: white; border: 1px solid %1; border-radius: %2px; }")
        .arg(QLatin1String(kBorder))
        .arg(kCardRadius);
}

QString PermissionRowStyle::badgeStyleSheet(bool granted)
{
    // Half of the badge size, 38 / 2 = 19, rounds the square into a circle.
    return QStringLiteral("background: %1; border-radius: %2px;")
        .arg(rgba(badgeFill(granted)))
        .arg(kBadgeSize / 2);
}

QString PermissionRowStyle::titleStyleSheet()
{
    return QStringLiteral("color: %1;").arg(KSColors::ksInk().name());
}

QString PermissionRowStyle::descriptionStyleSheet()
{
    return QStringLiteral("color: %1;").arg(KSColors::ksInk3().name());
}

QString PermissionRowStyle::grantedStyleSheet()
{
    return QStringLiteral("color: %1;").arg(KSColors::ksGreen().name());
}

QString PermissionRowStyle::noteStyleSheet()
{
    return QStringLiteral("color: %1;").arg(kOrange.name());
}

QString PermissionRowStyle::buttonStyleSheet()
{
    return QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 8px;"
                          " padding: 6px 12px; }")
        .arg(KSColors::ksBrand().name());
}

DSShadow PermissionRowStyle::cardShadow()
{
    // The alpha is 0.03 * 255 = 7.65, rounded to 8.
    return {QColor(0x28, 0x1E, 0x50, qRound(0.03 * 255)), 2, 1};
}
