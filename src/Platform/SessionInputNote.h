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
// The part of that sentence that says why the paste does not reach other applications and what the
// user can do about it, whatever the push-to-talk key's road: what the paste's card says (outside
// Wayland: the X server that is missing, or the extension it lacks; empty when it lacks none).
QString pasteText(const SessionCapabilities& capabilities);

// What the first-run permission row names as the roads in this session, in the interface language:
// the one the paste takes into other applications (the accessibility bus and the session's typing
// road) and, in a Wayland session, the one the push-to-talk key is seen by.
QString road(const SessionCapabilities& capabilities);

// Which of a Wayland session's two ways sees the push-to-talk key (the desktop portal's global
// shortcuts, the keyboards' devices); empty elsewhere and where neither does (`text` says what the
// user can do then).
QString keyRoad(const SessionCapabilities& capabilities);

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
