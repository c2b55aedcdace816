#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// What /proc tells of a compositor's process found behind a bus name or a socket, and whether it
// runs the compositor's own program as the given user. A program's command name is anyone's to
// set; the file it runs is not, except where the kernel hides it (a program installed with file
// capabilities is undumpable): then a process holding capabilities, which no program of the user
// can give itself, under the compositor's name is taken for it.
namespace CompositorProcess {

struct Facts
{
    uint uid = 0;
    // The target of /proc/PID/exe; none when it may not be read.
    std::optional<QString> program;
    // /proc/PID/comm.
    QString name;
    // It holds permitted capabilities (/proc/PID/status).
    bool privileged = false;
};

// The facts of the process; none when it is gone.
std::optional<Facts> factsOf(qint64 pid);

// Whether the process runs one of the programs (file names) as `uid`.
bool runs(const Facts& facts, uint uid, const QStringList& programs);

} // namespace CompositorProcess
