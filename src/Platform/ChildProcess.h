#pragma once

#include <QByteArray>
#include <QDebug>
#include <QObject>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// Child processes: programs run from an argument vector (never through a shell), in an environment
// and a folder the caller states, reporting their output as lines and their end as a typed result.
//
// Threading and ownership
// - A ChildProcess belongs to the thread that started it, which must run an event loop and outlive
//   the child: its signals are emitted there, its functions are called from there only, and on
//   Linux the child's parent-death signal follows that thread (a child started from a thread that
//   ends is killed with it). The main thread is the usual one.
// - The caller owns the handle. Destroying it while the child runs kills the child (SIGKILL, to the
//   whole group when the launch says so) and reaps it without emitting anything; an owner that wants
//   the child to end gracefully calls stop() and waits for finished().
// - Every child ends with the application: it is killed when the application dies, however it dies;
//   a detached launch (ChildProcessLaunch::detached) alone is not.
//
// Delivery
// - lineRead() comes in order for each stream; the two streams are not ordered with each other.
// - finished() comes exactly once, after the last line of both streams, and never before the call
//   that started the child has returned (a child that fails to start reports so from the event loop).

// Where a standard stream of the child goes.
enum class ChildChannel
{
    Pipe, // read as lines (output, error) or written by the owner (input)
    Null, // /dev/null: what a child that outlives the handle (a browser) inherits
};

enum class ChildStream
{
    Output,
    Error,
};

struct ChildProcessLaunch
{
    // An absolute path, or a name looked up on the PATH of `environment` (never the application's).
    QString program;
    QStringList arguments;
    // The child's whole environment: nothing is inherited. Pass QProcessEnvironment::systemEnvironment()
    // (with changes) to hand on the application's own.
    QProcessEnvironment environment;
    // Empty: the application's current folder.
    QString workingDirectory;
    ChildChannel input = ChildChannel::Pipe;
    ChildChannel output = ChildChannel::Pipe;
    ChildChannel error = ChildChannel::Pipe;
    // A line longer than this is reported cut to this length, and the rest of it is dropped.
    qsizetype maxLineBytes = 64 * 1024;
    // A child still running after this long is stopped and ends as TimedOut.
    std::optional<std::chrono::milliseconds> timeout;
    // How long stop() lets the child end after SIGTERM before it sends SIGKILL.
    std::chrono::milliseconds stopGrace{3000};
    // The child runs in a process group of its own. True: stopping and killing reach the whole group
    // (what the child started goes with it). False: the child alone, and what it started goes on
    // (the browser an opener starts in the foreground).
    bool stopWholeGroup = true;
    // The group is a session of its own: the child has no controlling terminal, so an interactive
    // shell takes over none (not the terminal the application was started from).
    bool ownSession = false;
    // When the child ends by itself, whatever it left running in its group is killed too (the
    // background jobs of a login shell's start-up files). Needs stopWholeGroup.
    bool endGroupAtExit = false;
    // Everything the child starts ends with it, even what left its group and its session (a
    // program started through `setsid`): where the system lets this user make one, the child runs
    // as the first process of a PID namespace of its own (inside a user namespace mapping the user
    // to itself where an unprivileged user needs one), and every process left in it is killed when
    // the child ends, is stopped or its handle goes. Where none may be made but the user's service
    // manager answers, the child runs in a transient scope (cgroup) of its own, which nothing it
    // starts can leave, and the manager kills what is left in it then. Where neither may be had,
    // the child runs below a keeper process of its own (the handle's process), a child subreaper to
    // which every descendant orphaned below it is handed back, which kills them all once the child
    // ended. Whatever the means, what is left in the child's group and session is killed then too. In a
    // namespace the child sees itself as process 1, which takes no SIGTERM it has no handler for: a stop ends
    // it after the grace. In a namespace or a scope, a program that cannot be run ends as Exited with a code
    // other than 0, not as FailedToStart. Needs ownSession.
    bool contained = false;
    // An application started for the user, as a desktop launcher starts one: in a session of its
    // own, without the parent-death signal, never signalled by the handle (stop() and interrupt()
    // do nothing) and left running when the handle goes or the application ends. Its streams are
    // the null device whatever is asked, and no timeout applies. The handle reports the start
    // alone: finished() comes once, as Exited with code 0 once the program runs, or FailedToStart.
    bool detached = false;
};

struct ChildExit
{
    enum class Kind
    {
        Exited,        // ended by itself: `code`
        Signaled,      // killed by a signal nobody here sent: `signal`
        FailedToStart, // never ran: `reason`
        Stopped,       // ended after stop(): by `signal`, or with `code` if it left on SIGTERM's request
        TimedOut,      // stopped because the launch's timeout passed: as Stopped
    };

    Kind kind = Kind::Exited;
    int code = 0;
    int signal = 0;
    QString reason;

    static ChildExit exited(int code) { return {Kind::Exited, code, 0, {}}; }
    static ChildExit signaled(int signal) { return {Kind::Signaled, 0, signal, {}}; }
    static ChildExit failedToStart(QString reason) { return {Kind::FailedToStart, 0, 0, std::move(reason)}; }

    bool succeeded() const { return kind == Kind::Exited && code == 0; }
    // For logs: "exited with code 3", "killed by signal 9", ...
    QString description() const;

    friend bool operator==(const ChildExit&, const ChildExit&) = default;
};

QDebug operator<<(QDebug debug, const ChildExit& exit);

class ChildProcess : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // The child's process id while it runs, else 0.
    virtual qint64 processId() const = 0;
    virtual bool isRunning() const = 0;
    // Queued behind earlier writes; ignored once the input was closed, the child has ended or its
    // input is not a pipe.
    virtual void write(const QByteArray& data) = 0;
    // The child reads the end of its input once everything written has reached it.
    virtual void closeInput() = 0;
    // SIGTERM, then SIGKILL once the launch's grace has passed. Nothing happens to a child that
    // has ended or is already being stopped.
    virtual void stop() = 0;
    // SIGINT (to the whole group when the launch says so): asks a running child to stop what it is
    // doing. Nothing happens to a child that has not started, has ended or is being stopped.
    virtual void interrupt() = 0;

Q_SIGNALS:
    // One line of a stream without its newline; `cut` says it was longer than the launch allows.
    // A last line without a newline comes when the child ends.
    void lineRead(ChildStream stream, const QByteArray& line, bool cut);
    void finished(const ChildExit& exit);
};

// What a child run to its end printed on its standard output.
struct CollectedOutput
{
    ChildExit exit;
    // The output lines joined, each with its line feed; empty when the output overflowed.
    QByteArray output;
    // The output passed its bound: the child was stopped and what it had printed dropped.
    bool overflowed = false;
    // The last line with text the child wrote on its standard error, when the launch made that a
    // pipe: why a child that could not do its work stopped, in its own words.
    QByteArray lastError;
};

// A block of a child's output between two marker lines: what it prints around them, however much,
// is read and passed over.
struct MarkedBlock
{
    QByteArray begin;
    QByteArray end;
};

class ChildProcessLauncher
{
public:
    virtual ~ChildProcessLauncher() = default;
    // Starts the child at once. The handle always comes back: a child that cannot start reports it
    // through finished().
    virtual std::unique_ptr<ChildProcess> start(const ChildProcessLaunch& launch) = 0;

    // Runs the child to its end and collects its standard output, at most maxOutputBytes of it
    // (line feeds included); of standard error only the last line with text is kept. No line is longer than
    // the bound, so the launch's maxLineBytes is replaced by it. Output past the bound stops the child
    // (stop(): SIGTERM, then SIGKILL after the launch's grace) and comes back as overflowed. Must be awaited
    // on a thread with an event loop, which owns the child as start() says. `input`, when given, is
    // written to the child's standard input (a pipe whatever the launch says), which is then closed.
    QCoro::Task<CollectedOutput> run(ChildProcessLaunch launch, qsizetype maxOutputBytes,
                                     std::optional<QByteArray> input = std::nullopt);

    // As run(), keeping of the standard output only the last block whose lines lie between a line
    // `block.begin` and the next line `block.end` (each with its line feed), at most maxBlockBytes
    // of it; the lines around it are dropped as they come. A block past the bound stops the child
    // and comes back as overflowed; output with no whole block comes back empty.
    QCoro::Task<CollectedOutput> runForBlock(ChildProcessLaunch launch, MarkedBlock block,
                                             qsizetype maxBlockBytes);

private:
    // Keeps a line of standard output (cut when it was longer than the bound) in the collected
    // output; false when it passed the bound.
    using OutputKeeper = std::function<bool(CollectedOutput& collected, const QByteArray& line, bool cut)>;

    QCoro::Task<CollectedOutput> collect(ChildProcessLaunch launch, qsizetype maxLineBytes, OutputKeeper keep,
                                         std::optional<QByteArray> input = std::nullopt);
};
