#include "Shared/Components/System/PermissionRowStyle.h"

namespace {

constexpr auto kGreen = "#2F9E5B";
constexpr auto kGreenSoft = "#E3F4EA";
constexpr auto kOrange = "#FF9500";
constexpr auto kOrangeSoft = "rgba(255, 149, 0, 0.12)";
constexpr auto kBrand = "#6A4CF5";
constexpr auto kInk = "#1C1A24";
constexpr auto kInk3 = "#8A8797";
constexpr auto kBorder = "#EFEDF4";

} // namespace

QString PermissionRowStyle::cardStyleSheet()
{
    return QStringLiteral("#permissionRow { background: white; border: 1px solid %1; border-radius: 14px; }")
        .arg(QLatin1String(kBorder));
}

QString PermissionRowStyle::badgeStyleSheet(bool granted)
{
    return QStringLiteral("background: %1; color: %2; border-radius: 19px; font-size: 16px;")
        .arg(QLatin1String(granted ? kGreenSoft : kOrangeSoft), QLatin1String(granted ? kGreen : kOrange));
}

QString PermissionRowStyle::titleStyleSheet()
{
    return QStringLiteral("color: %1; font-weight: 600;").arg(QLatin1String(kInk));
}

QString PermissionRowStyle::descriptionStyleSheet()
{
    return QStringLiteral("color: %1;").arg(QLatin1String(kInk3));
}

QString PermissionRowStyle::grantedStyleSheet()
{
    return QStringLiteral("color: %1; font-weight: 500;").arg(QLatin1String(kGreen));
}

QString PermissionRowStyle::noteStyleSheet()
{
    return QStringLiteral("color: %1;").arg(QLatin1String(kOrange));
}

QString PermissionRowStyle::buttonStyleSheet()
{
    return QStringLiteral("QPushButton { background: %1; color: white; font-weight: 600; border: none;"
                          " border-radius: 8px; padding: 6px 12px; }")
        .arg(QLatin1String(kBrand));
}
