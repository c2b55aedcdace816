#include "Platform/SessionEnvironment.h"

#include <QByteArray>
#include <QtGlobal>

namespace SessionEnvironment {

SessionCapabilities::SessionType sessionType()
{
    const QByteArray declared = qgetenv("XDG_SESSION_TYPE");
    if (declared == "wayland" || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        return SessionCapabilities::SessionType::Wayland;
    }
    if (declared == "x11" || !qEnvironmentVariableIsEmpty("DISPLAY")) {
        return SessionCapabilities::SessionType::X11;
    }
    return SessionCapabilities::SessionType::Unknown;
}

bool preferXWaylandWindows()
{
    if (sessionType() != SessionCapabilities::SessionType::Wayland ||
        qEnvironmentVariableIsEmpty("DISPLAY") || qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        return false;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    return true;
}

} // namespace SessionEnvironment
