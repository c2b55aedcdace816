#pragma once

#include "Platform/Wayland/CompositorProcess.h"

#include <QDBusConnection>
#include <QString>

// Whether the owner of KWin's name on the session bus is KDE's compositor. Any client of the user's
// bus may take a free name, so the owner's unique name is trusted only when the bus daemon says its
// process runs as this user and that process is kwin_wayland or kwin_x11 in truth: the compositor
// the session runs on, or KDE's program installed in the system (CompositorProcess). Only the bus
// daemon is asked (who owns the name, that connection's credentials), never the owner itself, so a
// silent or lying owner cannot hold the caller up.
namespace KWinOwner {

// Whether the process is KDE's compositor running as `uid` (kwin_wayland or kwin_x11), given the
// compositor the session runs on.
bool isCompositor(const CompositorProcess::Facts& facts, uint uid,
                  const std::optional<CompositorProcess::Facts>& session);

// The unique name of the owner of org.kde.KWin when it is KDE's compositor of this user; empty when
// the name has no owner, the bus daemon does not answer within a short bound or the owner is anyone
// else (logged). `sessionSocket` is the session's Wayland socket (CompositorProcess::waylandSocket);
// empty when there is none.
QString compositorOwner(const QDBusConnection& bus, const QString& sessionSocket);

} // namespace KWinOwner
