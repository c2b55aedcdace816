#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

#include <sys/types.h>

// Keeping everything a child starts within the child's own lifetime, even what leaves its process
// group and its session (a program started through `setsid`). Where the system lets this user make
// one, the child runs as the first process of a PID namespace of its own, through util-linux's
// `unshare --pid --fork --kill-child`: when it ends, the kernel kills every process left in the
// namespace, nothing there can leave it, and `unshare`, which stays outside as the child's keeper,
// takes the namespace along when it is killed. An unprivileged user makes it inside a user
// namespace that maps the user and group to themselves (`--map-current-user`), so the child still
// sees its own ids. Where no namespace may be made but the user's service manager answers, the
// child runs in a transient scope of its own (`systemd-run --user --scope`, which puts itself in
// the scope's cgroup and then becomes the child, so the child's group and session hold): nothing
// started in it can leave the cgroup, and once the child ended the caller has the manager kill
// everything left in the scope and stop it (endScope). Where neither may be had, the child runs
// under a keeper of its own, a child subreaper that ends every descendant handed back to it once
// the child ended (underKeeper). Whatever the means, the caller ends what is left in the child's
// session after it (killSession).
namespace ChildContainment {

// The user's service manager: its `systemd-run`, and the name of the D-Bus connection on whose bus
// the manager owns org.freedesktop.systemd1.
struct ServiceManager
{
    QString systemdRun;
    QString bus;
};

// What a contained child may be kept in. None of them: its keeper (underKeeper) ends what it
// started, and its session is killed after it.
struct Means
{
    // `unshare` and the options that make a PID namespace.
    std::optional<QStringList> pidNamespace;
    // Used where no namespace may be made.
    std::optional<ServiceManager> serviceManager;
};

// What this system offers, each tried once, on first use: `unshare` run on /bin/true (the system's
// own in /usr/bin or /bin, never one a PATH names); where that fails, the system's `systemd-run`
// and the manager on the application's session bus.
Means onThisSystem();

// The manager whose `systemd-run` lies in one of `folders` and who owns org.freedesktop.systemd1
// on the bus of the connection named `bus`; none where either is missing. Asked now.
std::optional<ServiceManager> findServiceManager(const QStringList& folders, const QString& bus);

// The command line that runs `program` (an absolute path) with its arguments as the first process
// of the PID namespace `unshare` makes.
QStringList inOwnPidNamespace(const QStringList& unshare, const QString& program,
                              const QStringList& arguments);

// The command line that runs `program` with its arguments below a keeper: a shell, made a child
// subreaper before its exec (PR_SET_CHILD_SUBREAPER, which the caller sets), so that every
// descendant orphaned below it, also one that started a session of its own, is handed back to it
// rather than to the system's first process. It runs the program in the foreground (with a
// parent-death signal from the keeper, through util-linux's `setpriv` where the system has it),
// then kills every live child it has, again until none is left (each killed one hands back its
// own), and ends as the program did: with its exit code, or by its signal. SIGTERM, SIGINT and
// SIGHUP sent to the group reach the program and leave the keeper to its work; one sent to the
// keeper alone goes no further. A program that cannot be run ends it with code 127. SIGKILL ends
// the keeper before it can do its part: whoever sends it kills what is below it first
// (killDescendants).
QStringList underKeeper(const QString& program, const QStringList& arguments);

// A unit name no other scope of this application has: kestro-child-<this process's id>-<n>.
QString newScopeName();

// The command line that runs `program` with its arguments in the manager's new scope `unit`,
// collected once it ended whether it failed or not.
QStringList inScope(const ServiceManager& manager, const QString& unit, const QString& program,
                    const QStringList& arguments);

// Has the manager kill (SIGKILL) every process left in the scope, then stop it. Both requests are
// sent without waiting for their answers: a scope whose processes have all ended is already gone.
void endScope(const ServiceManager& manager, const QString& unit);

// The session of a process that still runs, from its /proc stat line; 0 for one that has ended
// and waits only for its parent to collect it (a zombie): no signal reaches it, and counting it
// would scan the process list again and again until its parent gets to it.
pid_t runningSessionOf(const QByteArray& stat);

// Kills every process of the session (SIGKILL), again until none that runs is left; a session's
// number is not handed out again while any of its processes lives.
void killSession(pid_t session);

// The parent of a process that still runs, from its /proc stat line; 0 for one that has ended.
pid_t runningParentOf(const QByteArray& stat);

// Kills every process below `root` that still runs (SIGKILL), again until none is left; `root`
// itself is left running, so what is orphaned below it meanwhile stays below it where it is a
// child subreaper.
void killDescendants(pid_t root);

} // namespace ChildContainment
