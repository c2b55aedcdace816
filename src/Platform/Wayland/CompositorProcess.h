#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <optional>

// What /proc tells of a compositor's process found behind a bus name or a socket, and whether it is
// the compositor it claims to be. A program's command name, and the name of the file it runs, are
// anyone's to choose: any program of the user's copied under a compositor's name would pass for it.
// A process is taken for the compositor only when it runs under that name and either is the
// compositor the session runs on (the process listening at the session's Wayland socket, or the one
// that listener, a system program, started: KWin's wrapper holds the socket for kwin_wayland), or
// runs a system program: a file root owns in the system's program folders, along a path no one else
// may write.
namespace CompositorProcess {

struct Facts
{
    qint64 pid = 0;
    // Its parent (PPid of /proc/PID/status).
    qint64 parent = 0;
    uint uid = 0;
    // The target of /proc/PID/exe; none when it may not be read (a program installed with file
    // capabilities is undumpable).
    std::optional<QString> program;
    // /proc/PID/comm.
    QString name;
    // The file it runs is a system program (see above); false when it may not be read.
    bool systemProgram = false;
};

// The facts of the process; none when it is gone.
std::optional<Facts> factsOf(qint64 pid);

// Whether the file at the path is a system program: a regular file root owns, no one else may
// write, in /usr/bin, /usr/sbin, /bin, /sbin, /usr/libexec, /usr/lib or /usr/lib64 (or below),
// every folder from the root down to it root's and no one else's to write.
bool isSystemProgram(const QString& path);

// The session's Wayland socket: $WAYLAND_DISPLAY, a name in $XDG_RUNTIME_DIR unless it is a path;
// empty without one.
QString waylandSocket(const QProcessEnvironment& environment);

// The process listening at the socket (SO_PEERCRED of a connection to it): for the session's
// Wayland socket, the compositor the session runs on. None when nothing answers there.
std::optional<Facts> listenerOf(const QString& socket);

// Whether the process runs one of the programs (file names) as `uid` and is the compositor it
// claims to be, given the compositor the session runs on (none when unknown).
bool runs(const Facts& facts, uint uid, const QStringList& programs, const std::optional<Facts>& session);

} // namespace CompositorProcess
