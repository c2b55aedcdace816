/*
 * Adopts orphaned descendants for as long as the object lives, then ends the children it finds.
 * The destructor lists them with children(), asks them to quit, polls with reapExited() until none
 * is left or the grace time is over, and kills the rest.
 */
#include "ChildProcessReaper.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

#include <csignal>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kGraceMs = 5000;
constexpr int kPollMs = 50;

// The parent pid of a /proc/<pid>/stat line: the fourth field, counted after the command name,
// which is in parentheses and may itself hold spaces and parentheses.
std::optional<qint64> parentOf(const QString& pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QByteArray line = stat.readAll();
    const qsizetype nameEnd = line.lastIndexOf(')');
    // Skips the parenthesis and the space after it: "42 (a) b) S 7 1" leaves "S 7 1", so field 0
    // is the state and field 1 the parent, 7.
    const QList<QByteArray> fields = line.mid(nameEnd + 2).split(' ');
    if (nameEnd < 0 || fields.size() < 2) {
        return std::nullopt;
    }
    bool ok = false;
    const qint64 parent = fields.at(1).toLongLong(&ok);
    return ok ? std::optional<qint64>(parent) : std::nullopt;
}

// Reaps the children that have exited; returns those still running.
QList<qint64> reapExited(const QList<qint64>& pids)
{
    QList<qint64> running;
    for (const qint64 pid : pids) {
        // With WNOHANG, 0 means the child is still running. Its own pid means it was just reaped,
        // and -1 that there is nothing to wait for; both drop it from the list.
        if (waitpid(pid_t(pid), nullptr, WNOHANG) == 0) {
            running.append(pid);
        }
    }
    return running;
}

void signalAll(const QList<qint64>& pids, int signal)
{
    for (const qint64 pid : pids) {
        kill(pid_t(pid), signal);
    }
}

} // namespace

ChildProcessReaper::ChildProcessReaper() : m_active(prctl(PR_SET_CHILD_SUBREAPER, 1) == 0) {}

ChildProcessReaper::~ChildProcessReaper()
{
    QList<qint64> left = children();
    signalAll(left, SIGTERM);
    QDeadlineTimer grace(kGraceMs);
    // Reaping comes before the deadline check, so the list holds only pids that were still running
    // at the last poll and SIGKILL is not sent to a reaped one.
    while (!(left = reapExited(left)).isEmpty() && !grace.hasExpired()) {
        QThread::msleep(kPollMs);
    }
    signalAll(left, SIGKILL);
    for (const qint64 pid : left) {
        // This wait may block, since SIGKILL cannot be caught or ignored.
        waitpid(pid_t(pid), nullptr, 0);
    }
    if (m_active) {
        prctl(PR_SET_CHILD_SUBREAPER, 0);
    }
}

QList<qint64> ChildProcessReaper::children()
{
    const qint64 self = getpid();
    QList<qint64> found;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        // A process that ended after the listing has no readable stat file; its empty result
        // equals no pid, so it is passed over.
        if (isPid && parentOf(entry) == self) {
            found.append(pid);
        }
    }
    return found;
}
