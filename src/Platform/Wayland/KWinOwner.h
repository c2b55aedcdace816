#pragma once

#include <QDBusConnection>
#include <QString>

#include <optional>

// Whether the owner of KWin's name on the session bus is KDE's compositor. Any client of the user's
// bus may take a free name, so the owner's unique name is trusted only when the bus daemon says its
// process runs as this user and that process is kwin_wayland or kwin_x11. Only the bus daemon is
// asked (who owns the name, that connection's credentials), never the owner itself, so a silent or
// lying owner cannot hold the caller up.
namespace KWinOwner {

// What /proc tells of the owner's process.
struct ProcessFacts
{
    uint uid = 0;
    // The program it runs (the target of /proc/PID/exe); none when it may not be read, as for a
    // compositor installed with file capabilities, which the kernel makes undumpable.
    std::optional<QString> program;
    // Its command name (/proc/PID/comm), which any process may set for itself.
    QString name;
    // It holds permitted capabilities (/proc/PID/status): it runs a program installed with them,
    // which no program of the user can make itself.
    bool privileged = false;
};

// The facts of the process; none when it is gone.
std::optional<ProcessFacts> factsOf(qint64 pid);

// Whether the process is KDE's compositor running as `uid`: its program's file is kwin_wayland or
// kwin_x11; where the program may not be read, its name is one of those and it holds capabilities.
bool isCompositor(const ProcessFacts& facts, uint uid);

// The unique name of the owner of org.kde.KWin when it is KDE's compositor of this user; empty when
// the name has no owner, the bus daemon does not answer within a short bound or the owner is anyone
// else (logged once per reason).
QString compositorOwner(const QDBusConnection& bus);

} // namespace KWinOwner
