/*
 * Reads a process's identity from /proc and decides whether to accept it as a compositor.
 * waylandSocket() turns the environment into a socket path, listenerOf() connects there and passes
 * the peer's pid to factsOf(), and runs() weighs a candidate's facts against the session's. A
 * matching name and uid are required but not enough: file ownership or a tie to the session has to
 * back them. No process data is cached, so Facts describe the moment they were read.
 */
#include "Platform/Wayland/CompositorProcess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr qint64 kMaxProcFile = 64 * 1024;

QByteArray procFile(qint64 pid, const char* name)
{
    QFile file(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(name)));
    return file.open(QIODevice::ReadOnly) ? file.read(kMaxProcFile) : QByteArray();
}

// The value of a "Key:\tvalue" line of /proc/PID/status.
QByteArray statusValue(const QByteArray& status, const QByteArray& key)
{
    for (const QByteArray& line : status.split('\n')) {
        if (line.startsWith(key + ':')) {
            return line.mid(key.size() + 1).trimmed();
        }
    }
    return {};
}

// /proc/PID/exe's target without the mark of a file replaced since it started.
QString withoutDeletedMark(QString target)
{
    const QLatin1String deleted(" (deleted)");
    if (target.endsWith(deleted)) {
        target.chop(deleted.size());
    }
    return target;
}

// Root's, and no one else may write it.
bool rootsAlone(const struct stat& info)
{
    return info.st_uid == 0 && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// Every folder from the root down to the file's own is root's alone.
bool foldersAreRoots(const QString& path)
{
    // For /usr/bin/sway this checks /usr/bin, /usr and then /, where it ends; isSystemProgram()
    // has already limited it to absolute paths. lstat() does not follow links, so a path through a
    // linked folder is refused.
    for (QString folder = QFileInfo(path).path();; folder = QFileInfo(folder).path()) {
        struct stat info = {};
        if (::lstat(QFile::encodeName(folder).constData(), &info) != 0 || !S_ISDIR(info.st_mode) ||
            !rootsAlone(info)) {
            return false;
        }
        if (folder == QLatin1String("/")) {
            return true;
        }
    }
}

// The running file itself (/proc/PID/exe, even once replaced) is root's alone, at a system path.
bool runsSystemProgram(qint64 pid, const QString& path)
{
    struct stat info = {};
    const QByteArray exe = QFile::encodeName(QStringLiteral("/proc/%1/exe").arg(pid));
    // Two files are checked: the one being executed, which the /proc link reaches even after an
    // update replaced it, and the one now at the path.
    return ::stat(exe.constData(), &info) == 0 && S_ISREG(info.st_mode) && rootsAlone(info) &&
           CompositorProcess::isSystemProgram(path);
}

} // namespace

namespace CompositorProcess {

std::optional<Facts> factsOf(qint64 pid)
{
    const QByteArray status = pid > 0 ? procFile(pid, "status") : QByteArray();
    if (status.isEmpty()) {
        return std::nullopt;
    }
    Facts facts;
    facts.pid = pid;
    bool valid = false;
    // The line holds the real, effective, saved and filesystem uids between tabs; the first is
    // taken. A missing line gives an empty value, which fails the conversion and the lookup, so
    // uid is not left at 0, root's.
    facts.uid = statusValue(status, "Uid").split('\t').value(0).toUInt(&valid);
    if (!valid) {
        return std::nullopt;
    }
    facts.parent = statusValue(status, "PPid").toLongLong();
    facts.name = QString::fromUtf8(procFile(pid, "comm").trimmed());
    const QByteArray exe = QFile::encodeName(QStringLiteral("/proc/%1/exe").arg(pid));
    char target[4096];
    const ssize_t length = ::readlink(exe.constData(), target, sizeof(target));
    // readlink() adds no NUL and cuts silently, so the length is used and a full buffer counts as
    // unreadable.
    if (length > 0 && size_t(length) < sizeof(target)) {
        facts.program = QFile::decodeName(QByteArray(target, length));
        facts.systemProgram = runsSystemProgram(pid, withoutDeletedMark(*facts.program));
    }
    return facts;
}

bool isSystemProgram(const QString& path)
{
    static const QStringList folders{
        QStringLiteral("/usr/bin/"),   QStringLiteral("/usr/sbin/"),    QStringLiteral("/bin/"),
        QStringLiteral("/sbin/"),      QStringLiteral("/usr/libexec/"), QStringLiteral("/usr/lib/"),
        QStringLiteral("/usr/lib64/"),
    };
    const QString clean = QDir::cleanPath(path);
    // /usr/bin/../../home/x has an accepted prefix but cleans to /home/x, so it differs from its
    // clean form and is refused.
    if (clean != path || !std::any_of(folders.begin(), folders.end(),
                                      [&](const QString& folder) { return clean.startsWith(folder); })) {
        return false;
    }
    struct stat info = {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode) &&
           rootsAlone(info) && foldersAreRoots(path);
}

QString waylandSocket(const QProcessEnvironment& environment)
{
    const QString display = environment.value(QStringLiteral("WAYLAND_DISPLAY"));
    if (display.isEmpty() || QDir::isAbsolutePath(display)) {
        return display;
    }
    const QString runtime = environment.value(QStringLiteral("XDG_RUNTIME_DIR"));
    return runtime.isEmpty() ? QString() : QDir(runtime).filePath(display);
}

std::optional<Facts> listenerOf(const QString& socket)
{
    const QByteArray path = QFile::encodeName(socket);
    sockaddr_un address = {};
    // One byte must stay free for the closing NUL, which comes from the zeroed address.
    if (path.isEmpty() || size_t(path.size()) >= sizeof(address.sun_path)) {
        return std::nullopt;
    }
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    // Non-blocking: a listener whose backlog is full answers nothing rather than holding us up.
    const int connection = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (connection < 0) {
        return std::nullopt;
    }
    // The kernel fills this in for the listening side, so the pid is not something the peer states
    // about itself.
    struct ucred peer = {};
    socklen_t length = sizeof(peer);
    const bool answered =
        ::connect(connection, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0 &&
        ::getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0;
    ::close(connection);
    return answered ? factsOf(peer.pid) : std::nullopt;
}

bool runs(const Facts& facts, uint uid, const QStringList& programs, const std::optional<Facts>& session)
{
    if (facts.uid != uid) {
        return false;
    }
    // The command name serves only when the link could not be read; systemProgram is then false,
    // so only the session can vouch for the process.
    const QString name =
        facts.program ? QFileInfo(withoutDeletedMark(*facts.program)).fileName() : facts.name;
    if (!programs.contains(name)) {
        return false;
    }
    if (facts.systemProgram) {
        return true;
    }
    // The listener itself passes without being a system program, its child only if the listener is
    // one: with a listener of pid 900, a process whose parent is 900 can pass, a grandchild
    // cannot.
    return session && (session->pid == facts.pid || (session->pid == facts.parent && session->systemProgram));
}

} // namespace CompositorProcess
