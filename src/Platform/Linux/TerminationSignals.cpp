/*
 * Turns termination signals into received() by way of a pipe: writeSignalNumber() puts one byte
 * in, the notifier wakes the event loop, and readPending() empties the pipe. The handler finds the
 * write end through a global, so the constructor stores it before installing handlers, and the
 * destructor restores the default actions before clearing it and closing the pipe.
 */
#include "Platform/Linux/TerminationSignals.h"

#include "Core/Base/LogCategory.h"

#include <QSocketNotifier>

#include <array>
#include <atomic>
#include <cerrno>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

KESTRO_LOGGING_CATEGORY(lcTerminationSignals, "TerminationSignals")

namespace {

constexpr std::array kWatchedSignals{SIGINT, SIGTERM, SIGHUP};

// The pipe's write end, for the handler: it may only use what is safe inside a signal handler.
std::atomic<int> gSignalPipe{-1};

void writeSignalNumber(int signalNumber)
{
    // write() may change errno under the code that the signal interrupted.
    const int savedErrno = errno;
    const auto byte = static_cast<unsigned char>(signalNumber);
    // A full pipe already holds a request to quit: dropping this one loses nothing.
    (void)::write(gSignalPipe.load(), &byte, 1);
    errno = savedErrno;
}

// A hangup ignored by whoever started the application (nohup) stays ignored.
bool keepsIgnored(int signalNumber)
{
    struct sigaction current = {};
    ::sigaction(signalNumber, nullptr, &current);
    return signalNumber == SIGHUP && current.sa_handler == SIG_IGN;
}

void setHandler(int signalNumber, void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(signalNumber, &action, nullptr);
}

} // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent)
{
    std::array<int, 2> ends{};
    // Neither end blocks: the handler must not stall on a full pipe, and the loop in readPending()
    // ends when read() fails on an empty one.
    if (::pipe2(ends.data(), O_CLOEXEC | O_NONBLOCK) != 0) {
        qCWarning(lcTerminationSignals) << "No pipe for the termination signals:" << qt_error_string(errno);
        return;
    }
    m_readEnd = ends[0];
    m_writeEnd = ends[1];
    gSignalPipe.store(m_writeEnd);
    m_notifier = std::make_unique<QSocketNotifier>(m_readEnd, QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &TerminationSignals::readPending);
    for (const int signalNumber : kWatchedSignals) {
        if (!keepsIgnored(signalNumber)) {
            setHandler(signalNumber, writeSignalNumber);
            // Only signals whose action was replaced are listed, so restoreDefaults() leaves an
            // ignored SIGHUP ignored.
            m_handled.push_back(signalNumber);
        }
    }
}

TerminationSignals::~TerminationSignals()
{
    if (m_readEnd < 0) {
        return;
    }
    restoreDefaults();
    gSignalPipe.store(-1);
    m_notifier.reset();
    ::close(m_readEnd);
    ::close(m_writeEnd);
}

void TerminationSignals::restoreDefaults()
{
    for (const int signalNumber : m_handled) {
        setHandler(signalNumber, SIG_DFL);
    }
    // Emptied so that a later call, for the next byte or from the destructor, changes nothing.
    m_handled.clear();
}

void TerminationSignals::readPending()
{
    unsigned char byte = 0;
    while (::read(m_readEnd, &byte, 1) == 1) {
        qCInfo(lcTerminationSignals) << "Signal" << byte << "received: quitting";
        restoreDefaults();
        emit received(byte);
    }
}
