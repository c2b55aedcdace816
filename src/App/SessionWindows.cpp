#include "App/SessionWindows.h"

#include "Core/Base/LogCategory.h"
#include "Platform/SessionCapabilities.h"
#include "Platform/Wayland/KWinScriptWindows.h"
#include "Platform/Wayland/SwayIpcChannel.h"
#include "Platform/Wayland/SwayWindows.h"

KESTRO_LOGGING_CATEGORY(lcSessionWindows, "SessionWindows")

namespace SessionWindows {

std::unique_ptr<CompositorWindows> make(const SessionCapabilities& session,
                                        const QProcessEnvironment& environment)
{
    if (!session.isWayland()) {
        return nullptr;
    }
    if (const std::optional<QString> socket = SwayIpcChannel::socketPath(environment)) {
        auto windows = std::make_unique<SwayWindows>(*socket);
        if (windows->start()) {
            return windows;
        }
    }
    if (KWinScriptWindows::available()) {
        auto windows = std::make_unique<KWinScriptWindows>();
        if (windows->start()) {
            return windows;
        }
    }
    qCInfo(lcSessionWindows) << "The compositor reports no windows of its own: native windows are known "
                                "only from the accessibility bus";
    return nullptr;
}

} // namespace SessionWindows
