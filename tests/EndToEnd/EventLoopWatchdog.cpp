#include "EventLoopWatchdog.h"

#include <QFile>
#include <QList>

#include <algorithm>

#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

// Last: Xlib's macros (None, Bool, True, ...) must not reach the headers above.
#include <X11/Xlib.h>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr auto kInterval = 50ms;

// Nanoseconds the thread spent runnable, waiting for a processor; 0 when the kernel keeps no count.
qint64 runQueueDelayNs(const QString& schedstat)
{
    QFile file(schedstat);
    if (!file.open(QIODevice::ReadOnly)) {
        return 0;
    }
    const QList<QByteArray> fields = file.readAll().simplified().split(' ');
    return fields.size() >= 2 ? fields.at(1).toLongLong() : 0;
}

// Both threads' run-queue delay: the application's main thread and the watchdog's.
class RunQueueDelay
{
public:
    RunQueueDelay(qint64 pid, qint64 ownThread)
        : m_application(QStringLiteral("/proc/%1/task/%1/schedstat").arg(pid)),
          m_own(QStringLiteral("/proc/%1/task/%2/schedstat").arg(getpid()).arg(ownThread))
    {}

    qint64 nowNs() const { return runQueueDelayNs(m_application) + runQueueDelayNs(m_own); }

private:
    QString m_application;
    QString m_own;
};

struct Ping
{
    long serial = 0;
    Clock::time_point sent;
    qint64 delayAtSendNs = 0;
};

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
    const RunQueueDelay delay(m_pid, qint64(syscall(SYS_gettid)));
    const auto stallOf = [&delay](const Ping& ping, Clock::time_point at) {
        const qint64 waited = std::chrono::duration_cast<std::chrono::nanoseconds>(at - ping.sent).count();
        return waited - (delay.nowNs() - ping.delayAtSendNs);
    };
    const auto note = [this](qint64 stallNs) {
        qint64 longest = m_longestNs.load();
        while (stallNs > longest && !m_longestNs.compare_exchange_weak(longest, stallNs)) {
        }
    };
    Ping ping{1, Clock::now(), delay.nowNs()};
    sendPing(display, Window(m_window), ping);
    while (!m_stopping) {
        pollfd descriptor{ConnectionNumber(display), POLLIN, 0};
        ::poll(&descriptor, 1, int(std::chrono::milliseconds(kInterval / 5).count()));
        const std::optional<long> answered = takePong(display, Window(m_window));
        const Clock::time_point now = Clock::now();
        if (answered != ping.serial) {
            note(stallOf(ping, now));
            continue;
        }
        note(stallOf(ping, now));
        ++m_answers;
        // The next ping goes out an interval after this one, or at once when the answer was late.
        const Clock::time_point next = std::max(now, ping.sent + kInterval);
        while (!m_stopping && Clock::now() < next) {
            std::this_thread::sleep_for(kInterval / 5);
        }
        ping = Ping{ping.serial + 1, Clock::now(), delay.nowNs()};
        sendPing(display, Window(m_window), ping);
    }
    XCloseDisplay(display);
}
