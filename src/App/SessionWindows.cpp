#include "App/SessionWindows.h"

#include "Core/Base/LogCategory.h"
#include "Platform/SessionCapabilities.h"
#include "Platform/Wayland/CompositorProcess.h"
#include "Platform/Wayland/KWinScriptWindows.h"
#include "Platform/Wayland/SwayIpcChannel.h"
#include "Platform/Wayland/SwayWindows.h"

KESTRO_LOGGING_CATEGORY(lcSessionWindows, "SessionWindows")

namespace {

bool isKdeSession(const QProcessEnvironment& environment)
{
    const QStringList desktops =
        environment.value(QStringLiteral("XDG_CURRENT_DESKTOP")).split(QLatin1Char(':'), Qt::SkipEmptyParts);
    return desktops.contains(QLatin1String("KDE"), Qt::CaseInsensitive);
}

} // namespace

namespace SessionWindows {

std::unique_ptr<CompositorWindows> make(const SessionCapabilities& session,
                                        const QProcessEnvironment& environment, const QDBusConnection& bus)
{
    if (!session.isWayland()) {
        return nullptr;
    }
    const QString sessionSocket = CompositorProcess::waylandSocket(environment);
    if (const std::optional<QString> socket = SwayIpcChannel::socketPath(environment)) {
        auto windows = std::make_unique<SwayWindows>(*socket, sessionSocket);
        if (windows->start()) {
            return windows;
        }
    }
    if (isKdeSession(environment)) {
        auto windows = std::make_unique<KWinScriptWindows>(bus, sessionSocket);
        if (windows->start()) {
            return windows;
        }
    }
    qCInfo(lcSessionWindows) << "The compositor reports no windows of its own: native windows are known "
                                "only from the accessibility bus";
    return nullptr;
}

} // namespace SessionWindows
