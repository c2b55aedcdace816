#include "EventLoopWatchdog.h"
#include "Core/Base/UtcZone.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QList>

#include <algorithm>

#include <poll.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

// Last: Xlib's macros (None, Bool, True, ...) must not reach the headers above.
#include <X11/Xlib.h>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr auto kInterval = 50ms;

// A thread's scheduler figures: nanoseconds on a processor and nanoseconds runnable but waiting for
// one. Zero when the kernel keeps no count.
struct SchedulerTimes
{
    qint64 runningNs = 0;
    qint64 waitingNs = 0;
};

SchedulerTimes schedulerTimes(const QString& schedstat)
{
    QFile file(schedstat);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QList<QByteArray> fields = file.readAll().simplified().split(' ');
    if (fields.size() < 2) {
        return {};
    }
    return {fields.at(0).toLongLong(), fields.at(1).toLongLong()};
}

// The process at the other end of a local socket (the X server of a display connection), or 0.
qint64 peerProcess(int socket)
{
    ucred peer{};
    socklen_t length = sizeof(peer);
    return getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 ? peer.pid : 0;
}

// Whether the thread sleeps uninterruptibly, as it does waiting for the disk (state D).
bool waitsForDisk(const QString& stat)
{
    QFile file(stat);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray line = file.readAll();
    const qsizetype nameEnd = line.lastIndexOf(')');
    return nameEnd >= 0 && line.mid(nameEnd + 2, 1) == "D";
}

// Run-queue delay per thread of a process, by thread id.
QHash<qint64, qint64> waitingPerThread(qint64 pid)
{
    QHash<qint64, qint64> waiting;
    const QString folder = QStringLiteral("/proc/%1/task").arg(pid);
    for (const QString& thread : QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        waiting.insert(thread.toLongLong(),
                       schedulerTimes(folder + QLatin1Char('/') + thread + "/schedstat").waitingNs);
    }
    return waiting;
}

// How long the threads waited for a processor between two samples; a thread born in between counts
// from its start.
qint64 waitedBetween(const QHash<qint64, qint64>& before, const QHash<qint64, qint64>& after)
{
    qint64 waited = 0;
    for (auto thread = after.cbegin(); thread != after.cend(); ++thread) {
        waited += thread.value() - before.value(thread.key(), 0);
    }
    return waited;
}

// The threads a ping depends on: every thread of the application (its main thread may wait on
// another one's lock), the watchdog's own and the X server's.
class ThreadClocks
{
public:
    ThreadClocks(qint64 pid, qint64 ownThread, qint64 server)
        : m_pid(pid), m_main(QStringLiteral("/proc/%1/task/%1/schedstat").arg(pid)),
          m_mainStat(QStringLiteral("/proc/%1/task/%1/stat").arg(pid)),
          m_own(QStringLiteral("/proc/%1/task/%2/schedstat").arg(getpid()).arg(ownThread)),
          m_server(QStringLiteral("/proc/%1/task/%1/schedstat").arg(server))
    {}

    QHash<qint64, qint64> application() const { return waitingPerThread(m_pid); }
    SchedulerTimes main() const { return schedulerTimes(m_main); }
    bool mainWaitsForDisk() const { return waitsForDisk(m_mainStat); }
    SchedulerTimes own() const { return schedulerTimes(m_own); }
    SchedulerTimes server() const { return schedulerTimes(m_server); }

private:
    qint64 m_pid;
    QString m_main;
    QString m_mainStat;
    QString m_own;
    QString m_server;
};

struct Ping
{
    long serial = 0;
    Clock::time_point sent;
    qint64 sentAtMs = 0;
    QHash<qint64, qint64> application;
    SchedulerTimes main;
    SchedulerTimes own;
    SchedulerTimes server;
    // How long the main thread was seen waiting for the disk since the ping went out.
    qint64 diskWaitNs = 0;
    Clock::time_point lastLook;
};

Ping makePing(long serial, const ThreadClocks& clocks)
{
    return {serial,
            Clock::now(),
            QDateTime::currentMSecsSinceEpoch(),
            clocks.application(),
            clocks.main(),
            clocks.own(),
            clocks.server()};
}

void sendPing(Display* display, Window window, const Ping& ping)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display, "_NET_WM_PING", False));
    // The timestamp field carries the serial back: the toolkit returns the message as it came.
    event.xclient.data.l[1] = ping.serial;
    event.xclient.data.l[2] = long(window);
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

// The serial of a pong for `window` among the pending events, if one came.
std::optional<long> takePong(Display* display, Window window)
{
    const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    const Atom ping = XInternAtom(display, "_NET_WM_PING", False);
    std::optional<long> serial;
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == ClientMessage && event.xclient.message_type == protocols &&
            Atom(event.xclient.data.l[0]) == ping && Window(event.xclient.data.l[2]) == window) {
            serial = event.xclient.data.l[1];
        }
    }
    return serial;
}

int ignoreErrors(Display*, XErrorEvent*)
{
    return 0;
}

} // namespace

EventLoopWatchdog::EventLoopWatchdog(qint64 pid, quint64 window) : m_pid(pid), m_window(window)
{
    m_running = true;
    m_thread = std::thread([this] { run(); });
}

EventLoopWatchdog::~EventLoopWatchdog()
{
    m_stopping = true;
    m_thread.join();
}

std::chrono::milliseconds EventLoopWatchdog::longestStall() const
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::nanoseconds(m_longestNs.load()));
}

QString EventLoopWatchdog::longestStallReport() const
{
    const std::lock_guard lock(m_reportMutex);
    return m_report;
}

// Only the watchdog's thread writes.
void EventLoopWatchdog::note(qint64 stallNs, qint64 runningNs, qint64 sentAtMs)
{
    if (stallNs <= m_longestNs.load()) {
        return;
    }
    m_longestNs = stallNs;
    // Where the main thread waits: the kernel function it sleeps in and its system call.
    QFile channel(QStringLiteral("/proc/%1/task/%1/wchan").arg(m_pid));
    QFile call(QStringLiteral("/proc/%1/task/%1/syscall").arg(m_pid));
    const QByteArray waitsIn = channel.open(QIODevice::ReadOnly) ? channel.readAll() : QByteArray();
    const QByteArray inCall =
        call.open(QIODevice::ReadOnly) ? call.readAll().split(' ').value(0) : QByteArray();
    const std::lock_guard lock(m_reportMutex);
    m_report =
        QStringLiteral("the event loop stalled for %1 ms from %2 (%3 ms of it on a processor; the main "
                       "thread waits in %4, system call %5)")
            .arg(stallNs / 1000000)
            .arg(QDateTime::fromMSecsSinceEpoch(sentAtMs, utcZone()).toString(Qt::ISODateWithMs))
            .arg(runningNs / 1000000)
            .arg(QString::fromUtf8(waitsIn), QString::fromUtf8(inCall.trimmed()));
}

void EventLoopWatchdog::run()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        m_running = false;
        return;
    }
    // A window that goes away ends no test: the pings to it just stay unanswered.
    XSetErrorHandler(ignoreErrors);
    // The toolkit relays its answer to the root window, for the window manager and every client
    // watching the root's structure (Qt's choice) or substructure (EWMH's) to see.
    XSelectInput(display, DefaultRootWindow(display), StructureNotifyMask | SubstructureNotifyMask);
    const ThreadClocks clocks(m_pid, qint64(syscall(SYS_gettid)), peerProcess(ConnectionNumber(display)));
    // The wait, less the time any thread on the way was runnable and got no processor, the time the
    // X server was busy with other clients' drawing (the compositor's, on a software display) and
    // the time the main thread was seen waiting for a disk other processes keep busy.
    const auto measure = [this, &clocks](Ping& ping, Clock::time_point at) {
        if (clocks.mainWaitsForDisk()) {
            ping.diskWaitNs +=
                std::chrono::duration_cast<std::chrono::nanoseconds>(at - ping.lastLook).count();
        }
        ping.lastLook = at;
        const SchedulerTimes own = clocks.own();
        const SchedulerTimes server = clocks.server();
        const qint64 waited = std::chrono::duration_cast<std::chrono::nanoseconds>(at - ping.sent).count();
        const qint64 starved = waitedBetween(ping.application, clocks.application()) +
                               (own.waitingNs - ping.own.waitingNs) +
                               (server.waitingNs - ping.server.waitingNs) +
                               (server.runningNs - ping.server.runningNs) + ping.diskWaitNs;
        // The application's start is not watched: the first answer opens the watch.
        if (m_answers > 0) {
            note(waited - starved, clocks.main().runningNs - ping.main.runningNs, ping.sentAtMs);
        }
    };
    Ping ping = makePing(1, clocks);
    sendPing(display, Window(m_window), ping);
    while (!m_stopping) {
        pollfd descriptor{ConnectionNumber(display), POLLIN, 0};
        ::poll(&descriptor, 1, int(std::chrono::milliseconds(kInterval / 5).count()));
        const std::optional<long> answered = takePong(display, Window(m_window));
        const Clock::time_point now = Clock::now();
        measure(ping, now);
        if (answered != ping.serial) {
            continue;
        }
        ++m_answers;
        // The next ping goes out an interval after this one, or at once when the answer was late.
        const Clock::time_point next = std::max(now, ping.sent + kInterval);
        while (!m_stopping && Clock::now() < next) {
            std::this_thread::sleep_for(kInterval / 5);
        }
        ping = makePing(ping.serial + 1, clocks);
        sendPing(display, Window(m_window), ping);
    }
    XCloseDisplay(display);
}
