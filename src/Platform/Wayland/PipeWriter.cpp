/*
 * Tries to write everything at once and leaves what the pipe does not take to a write notifier, so
 * the calling thread needs a running event loop for the rest. The notifier and the ceiling's timer
 * both lead to finish(), and m_fd at -1 marks a descriptor that is already closed.
 */
#include "Platform/Wayland/PipeWriter.h"

#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace {

// One write with SIGPIPE held back for this thread, so that a reader that closed its end yields
// EPIPE instead of ending the application; the signal the write raised is taken off again.
ssize_t writeWithoutSigpipe(int fd, const char* data, size_t size)
{
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    sigset_t previous;
    // A blocked SIGPIPE stays pending instead of being delivered; the caller's own mask is kept
    // and put back below.
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
    const ssize_t written = ::write(fd, data, size);
    // Saved because the calls below may overwrite errno, which writeMore() reads.
    const int error = errno;
    if (written < 0 && error == EPIPE) {
        const timespec noWait{};
        // A zero timeout takes the pending signal without waiting; left pending, it would strike
        // once the mask is restored.
        sigtimedwait(&pipeSignal, nullptr, &noWait);
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    errno = error;
    return written;
}

} // namespace

void PipeWriter::start(int fd, const QByteArray& bytes, QObject* parent)
{
    auto* writer = new PipeWriter(fd, bytes, parent);
    if (writer->writeMore()) {
        writer->finish();
        return;
    }
    writer->m_notifier = new QSocketNotifier(fd, QSocketNotifier::Write, writer);
    connect(writer->m_notifier, &QSocketNotifier::activated, writer, [writer] {
        if (writer->writeMore()) {
            writer->finish();
        }
    });
    // With the writer as context, the timer does nothing once the writer is deleted.
    QTimer::singleShot(kCeilingMs, writer, &PipeWriter::finish);
}

PipeWriter::PipeWriter(int fd, const QByteArray& bytes, QObject* parent)
    : QObject(parent), m_fd(fd), m_bytes(bytes)
{
    ::fcntl(m_fd, F_SETFL, ::fcntl(m_fd, F_GETFL) | O_NONBLOCK);
}

PipeWriter::~PipeWriter()
{
    // Still open only when the writer is deleted before finish(), for example with its parent.
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

bool PipeWriter::writeMore()
{
    while (m_written < m_bytes.size()) {
        const ssize_t written = writeWithoutSigpipe(m_fd, m_bytes.constData() + m_written,
                                                    static_cast<size_t>(m_bytes.size() - m_written));
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written < 0) {
            // A full pipe (EAGAIN) means wait for the notifier; another error, such as EPIPE, ends
            // the writing and drops the rest.
            return errno != EAGAIN;
        }
        // A write may be partial: of 100000 bytes with 65536 taken, the next turn offers the
        // remaining 34464.
        m_written += written;
    }
    return true;
}

void PipeWriter::finish()
{
    if (m_fd < 0) {
        return;
    }
    // The notifier lives on until deleteLater() takes effect and must not watch a closed
    // descriptor number.
    if (m_notifier) {
        m_notifier->setEnabled(false);
    }
    ::close(m_fd);
    m_fd = -1;
    deleteLater();
}
