#pragma once

#include "Platform/SessionCapabilities.h"

#include <QString>
#include <QStringView>

#include <optional>

// The sentence, in the interface language, that the permission rows show where the session keeps
// the push-to-talk key or the paste from other applications, with what the user can do about it;
// empty where the session allows both.
namespace SessionInputNote {

QString text(const SessionCapabilities& capabilities);

// What the first-run permission row names as the road the paste takes into other applications in
// this session (the accessibility bus and the session's typing road), in the interface language.
QString road(const SessionCapabilities& capabilities);

// The title and sentence of the one notice a Wayland session without XWayland gets at the start:
// the application's windows run natively there (`platformName` is Qt's platform plug-in), and the
// desktop decides where the overlays (the recording capsule, the island) go and whether they stay
// above other windows. Empty where the overlays are X11 windows.
struct Notice
{
    QString title;
    QString body;
};
std::optional<Notice> overlayNotice(const SessionCapabilities& capabilities, QStringView platformName);

} // namespace SessionInputNote
