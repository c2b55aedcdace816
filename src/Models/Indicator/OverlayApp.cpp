/*
 * Turns an application's details into a record or none; the fallback icon can itself be null if
 * the theme lacks it.
 */
#include "Models/Indicator/OverlayApp.h"

std::optional<OverlayApp> OverlayApp::from(const QString& bundleID, const QString& name, const QIcon& icon)
{
    if (bundleID.isEmpty()) {
        return std::nullopt;
    }
    return OverlayApp{
        .bundleID = bundleID,
        .name = name.isEmpty() ? bundleID : name,
        .icon = icon.isNull() ? QIcon::fromTheme(QStringLiteral("application-x-executable")) : icon,
    };
}
