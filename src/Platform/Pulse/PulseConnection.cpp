/*
 * Runs a PulseAudio context on a main loop with its own thread and makes connecting to the server
 * a blocking call. The loop's lock guards the context once that thread runs, and state changes
 * signal the loop to wake connect.
 */
#include "Platform/Pulse/PulseConnection.h"

#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/thread-mainloop.h>

namespace {

void signalStateChange(pa_context*, void* userData)
{
    pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(userData), 0);
}

bool isFinalState(pa_context_state_t state)
{
    return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
}

} // namespace

PulseConnection::~PulseConnection()
{
    if (!m_mainLoop) {
        return;
    }
    // The context is let go under the lock while the loop still exists. The stop comes after the
    // unlock, since it waits for the loop's thread, which may need the lock to finish.
    pa_threaded_mainloop_lock(m_mainLoop);
    if (m_context) {
        pa_context_set_state_callback(m_context, nullptr, nullptr);
        pa_context_disconnect(m_context);
        pa_context_unref(m_context);
    }
    pa_threaded_mainloop_unlock(m_mainLoop);
    pa_threaded_mainloop_stop(m_mainLoop);
    pa_threaded_mainloop_free(m_mainLoop);
}

Result<void, QString> PulseConnection::connect(const char* clientName)
{
    // Meant for one call per object, as the handles are overwritten. A failure at any step leaves
    // what was made so far to the destructor.
    m_mainLoop = pa_threaded_mainloop_new();
    if (!m_mainLoop) {
        return makeError(QStringLiteral("PulseAudio main loop unavailable"));
    }
    m_context = pa_context_new(pa_threaded_mainloop_get_api(m_mainLoop), clientName);
    if (!m_context) {
        return makeError(QStringLiteral("PulseAudio context unavailable"));
    }
    pa_context_set_state_callback(m_context, signalStateChange, m_mainLoop);
    // No lock is needed up to here because the loop's thread has not started. The flag keeps the
    // library from launching a server when none is running.
    if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        return makeError(lastError());
    }
    if (pa_threaded_mainloop_start(m_mainLoop) < 0) {
        return makeError(QStringLiteral("PulseAudio main loop did not start"));
    }
    pa_threaded_mainloop_lock(m_mainLoop);
    // The state is read before the first wait, as the context may have settled before the lock was
    // taken.
    while (!isFinalState(pa_context_get_state(m_context))) {
        pa_threaded_mainloop_wait(m_mainLoop);
    }
    const bool ready = pa_context_get_state(m_context) == PA_CONTEXT_READY;
    pa_threaded_mainloop_unlock(m_mainLoop);
    if (!ready) {
        return makeError(lastError());
    }
    return {};
}

bool PulseConnection::isReady() const
{
    if (!m_context) {
        return false;
    }
    pa_threaded_mainloop_lock(m_mainLoop);
    const bool ready = pa_context_get_state(m_context) == PA_CONTEXT_READY;
    pa_threaded_mainloop_unlock(m_mainLoop);
    return ready;
}

QString PulseConnection::lastError() const
{
    return QString::fromUtf8(pa_strerror(m_context ? pa_context_errno(m_context) : PA_ERR_UNKNOWN));
}
