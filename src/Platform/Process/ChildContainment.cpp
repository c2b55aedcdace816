#include "Platform/Process/ChildContainment.h"

#include "Core/Base/LogCategory.h"

#include <QByteArray>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QList>
#include <QProcess>
#include <QStandardPaths>

#include <atomic>
#include <csignal>
#include <utility>

#include <unistd.h>

KESTRO_LOGGING_CATEGORY(lcChildContainment, "ChildContainment")

namespace {

// Enough rounds for a session whose processes fork while they are killed.
constexpr int kKillRounds = 20;
// `unshare` on /bin/true ends at once where it may; a busy machine gets long enough.
constexpr int kTrialMs = 5000;

const QString kManagerService = QStringLiteral("org.freedesktop.systemd1");
const QString kManagerPath = QStringLiteral("/org/freedesktop/systemd1");
const QString kManagerInterface = QStringLiteral("org.freedesktop.systemd1.Manager");

// Where the system's own programs lie.
QStringList systemFolders()
{
    return {QStringLiteral("/usr/bin"), QStringLiteral("/bin")};
}

// Whether `unshare` with these options runs a program.
bool runs(const QString& unshare, const QStringList& options)
{
    QProcess trial;
    trial.setStandardInputFile(QProcess::nullDevice());
    trial.setStandardOutputFile(QProcess::nullDevice());
    trial.setStandardErrorFile(QProcess::nullDevice());
    trial.start(unshare, options + QStringList{QStringLiteral("--"), QStringLiteral("/bin/true")});
    if (!trial.waitForFinished(kTrialMs)) {
        trial.kill();
        trial.waitForFinished(kTrialMs);
        return false;
    }
    return trial.exitStatus() == QProcess::NormalExit && trial.exitCode() == 0;
}

// `unshare` and the options that make a PID namespace here, or none; found once.
const std::optional<QStringList>& namespaceCommand()
{
    static const std::optional<QStringList> command = []() -> std::optional<QStringList> {
        const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"), systemFolders());
        if (unshare.isEmpty()) {
            qCInfo(lcChildContainment) << "No unshare program: a contained child makes no PID namespace";
            return std::nullopt;
        }
        const QStringList pid{QStringLiteral("--pid"), QStringLiteral("--fork"),
                              QStringLiteral("--kill-child")};
        for (const QStringList& options : {pid, pid + QStringList{QStringLiteral("--map-current-user")}}) {
            if (runs(unshare, options)) {
                return QStringList{unshare} + options;
            }
        }
        qCInfo(lcChildContainment) << "The system lets this user make no PID namespace";
        return std::nullopt;
    }();
    return command;
}

// The user's service manager on the application's session bus, or none; found once.
const std::optional<ChildContainment::ServiceManager>& userServiceManager()
{
    static const std::optional<ChildContainment::ServiceManager> manager = [] {
        std::optional<ChildContainment::ServiceManager> found =
            ChildContainment::findServiceManager(systemFolders(), QDBusConnection::sessionBus().name());
        if (!found) {
            qCInfo(lcChildContainment) << "No user service manager answers: what a contained child leaves in "
                                          "its session is killed after it instead";
        }
        return found;
    }();
    return manager;
}

// Field `index` after the command's name of a /proc stat line (1 the parent, 3 the session), for a
// process that still runs; 0 for one that has ended and waits for its parent (a zombie).
pid_t runningField(const QByteArray& stat, qsizetype index)
{
    const qsizetype close = stat.lastIndexOf(')');
    const QList<QByteArray> fields = close < 0 ? QList<QByteArray>() : stat.mid(close + 2).split(' ');
    if (fields.size() <= index || fields[0] == "Z" || fields[0] == "X") {
        return 0;
    }
    return pid_t(fields[index].toInt());
}

// Every process but this one, by its number, with its /proc stat line.
QList<std::pair<pid_t, QByteArray>> runningProcesses()
{
    QList<std::pair<pid_t, QByteArray>> processes;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool numeric = false;
        const auto pid = pid_t(entry.toInt(&numeric));
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (numeric && pid != ::getpid() && stat.open(QIODevice::ReadOnly)) {
            processes.append({pid, stat.readAll()});
        }
    }
    return processes;
}

// The keeper's script, run by the system's sh with the program and its arguments as its own. The
// stat lines are read by the shell itself (no process started per entry), the parent being the
// second field after the command's name; a child that ended and waits to be collected (Z) is left.
// A child the kernel cannot end yet (one waiting on a hung disk) is tried for twenty rounds, as the
// keeper's C++ twin does, and then left.
constexpr char kKeeperScript[] = R"sh(trap : TERM INT HUP
"$@"
status=$?
rounds=0
while [ "$rounds" -lt 20 ]; do
    rounds=$((rounds + 1))
    found=
    for stat in /proc/[0-9]*/stat; do
        read -r line 2>/dev/null < "$stat" || continue
        set -- ${line##*") "}
        if [ "$2" = "$$" ] && [ "$1" != Z ] && [ "$1" != X ]; then
            pid=${stat#/proc/}
            kill -KILL "${pid%/stat}" 2>/dev/null && found=1
        fi
    done
    [ -n "$found" ] || break
done
if [ "$status" -gt 128 ] && [ "$status" -lt 160 ]; then
    trap - TERM INT HUP
    ulimit -c 0
    kill -s "$(kill -l "$status")" "$$"
fi
exit "$status"
)sh";

// `setpriv` with the parent-death signal, where the system has it; found once.
const QStringList& deathSignal()
{
    static const QStringList command = [] {
        const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"), systemFolders());
        if (setpriv.isEmpty()) {
            qCInfo(lcChildContainment) << "No setpriv program: a kept child outlives a keeper that is killed";
            return QStringList();
        }
        return QStringList{setpriv, QStringLiteral("--pdeathsig"), QStringLiteral("KILL"),
                           QStringLiteral("--")};
    }();
    return command;
}

// A call to the manager that nobody waits for.
void tellManager(const ChildContainment::ServiceManager& manager, const QString& method,
                 const QVariantList& arguments)
{
    QDBusMessage call =
        QDBusMessage::createMethodCall(kManagerService, kManagerPath, kManagerInterface, method);
    call.setArguments(arguments);
    if (!QDBusConnection(manager.bus).send(call)) {
        qCWarning(lcChildContainment)
            << "The service manager was not told to" << method << arguments.value(0);
    }
}

} // namespace

namespace ChildContainment {

Means onThisSystem()
{
    const std::optional<QStringList>& pidNamespace = namespaceCommand();
    return pidNamespace ? Means{pidNamespace, std::nullopt} : Means{std::nullopt, userServiceManager()};
}

std::optional<ServiceManager> findServiceManager(const QStringList& folders, const QString& bus)
{
    const QString systemdRun = QStandardPaths::findExecutable(QStringLiteral("systemd-run"), folders);
    if (systemdRun.isEmpty()) {
        return std::nullopt;
    }
    const QDBusConnection connection(bus);
    const QDBusConnectionInterface* daemon = connection.isConnected() ? connection.interface() : nullptr;
    if (!daemon || !daemon->isServiceRegistered(kManagerService).value()) {
        return std::nullopt;
    }
    return ServiceManager{systemdRun, bus};
}

QStringList inOwnPidNamespace(const QStringList& unshare, const QString& program,
                              const QStringList& arguments)
{
    return unshare + QStringList{QStringLiteral("--"), program} + arguments;
}

QStringList underKeeper(const QString& program, const QStringList& arguments)
{
    return QStringList{QStringLiteral("/bin/sh"), QStringLiteral("-c"), QString::fromLatin1(kKeeperScript),
                       QStringLiteral("kestro-keeper")} +
           deathSignal() + QStringList{program} + arguments;
}

QString newScopeName()
{
    static std::atomic<int> made{0};
    return QStringLiteral("kestro-child-%1-%2").arg(::getpid()).arg(++made);
}

QStringList inScope(const ServiceManager& manager, const QString& unit, const QString& program,
                    const QStringList& arguments)
{
    return QStringList{manager.systemdRun,          QStringLiteral("--user"),
                       QStringLiteral("--scope"),   QStringLiteral("--quiet"),
                       QStringLiteral("--collect"), QStringLiteral("--unit=") + unit,
                       QStringLiteral("--"),        program} +
           arguments;
}

void endScope(const ServiceManager& manager, const QString& unit)
{
    // One connection keeps the order: the kill reaches the manager before the stop.
    tellManager(manager, QStringLiteral("KillUnit"), {unit, QStringLiteral("all"), int(SIGKILL)});
    tellManager(manager, QStringLiteral("StopUnit"), {unit, QStringLiteral("replace")});
}

pid_t runningSessionOf(const QByteArray& stat)
{
    return runningField(stat, 3);
}

pid_t runningParentOf(const QByteArray& stat)
{
    return runningField(stat, 1);
}

void killSession(pid_t session)
{
    if (session <= 1) {
        return;
    }
    for (int round = 0; round < kKillRounds; ++round) {
        bool found = false;
        for (const auto& [pid, stat] : runningProcesses()) {
            if (runningSessionOf(stat) == session) {
                found = ::kill(pid, SIGKILL) == 0 || found;
            }
        }
        if (!found) {
            return;
        }
    }
}

void killDescendants(pid_t root)
{
    if (root <= 1) {
        return;
    }
    for (int round = 0; round < kKillRounds; ++round) {
        QMultiHash<pid_t, pid_t> children;
        for (const auto& [pid, stat] : runningProcesses()) {
            if (const pid_t parent = runningParentOf(stat)) {
                children.insert(parent, pid);
            }
        }
        QList<pid_t> below = children.values(root);
        for (qsizetype next = 0; next < below.size(); ++next) {
            below += children.values(below.at(next));
        }
        if (below.isEmpty()) {
            return;
        }
        for (const pid_t pid : std::as_const(below)) {
            ::kill(pid, SIGKILL);
        }
    }
}

} // namespace ChildContainment
