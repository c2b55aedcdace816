/*
 * Plays interleaved float samples through a PulseAudio stream whose callbacks arrive on the
 * library's own main loop thread. Calls from the player's thread take that loop's lock around
 * every use of the stream, while the callbacks already run with it held and so never take it.
 * Starting drops the previous stream, reuses a connection that is still ready and blocks until the
 * new stream is ready or has failed. From then on the callbacks report demand, failure and running
 * dry, and the player answers with writes.
 */
#include "Platform/Playback/PulsePlaybackSink.h"

#include "Platform/Playback/PlaybackFormat.h"

#include <pulse/stream.h>
#include <pulse/thread-mainloop.h>

#include <utility>

namespace {

// 48000 / 2 = 24000 frames of 8 bytes, so 192000 bytes for half a second.
constexpr qint64 kBufferBytes = PlaybackFormat::kSampleRate / 2 * PlaybackFormat::kBytesPerFrame;

// A stream still being created is good but not ready, so it is the one state to keep waiting in;
// failed and terminated streams count as settled.
bool isSettled(pa_stream_state_t state)
{
    return state == PA_STREAM_READY || !PA_STREAM_IS_GOOD(state);
}

} // namespace

// Holds the connection's main loop locked for a scope.
class PulsePlaybackSink::Lock
{
public:
    // Must not be used in the stream callbacks: the loop's lock may not be taken from the loop's
    // own thread.
    explicit Lock(const PulseConnection& connection) : m_loop(connection.mainLoop())
    {
        pa_threaded_mainloop_lock(m_loop);
    }
    ~Lock() { pa_threaded_mainloop_unlock(m_loop); }

    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

private:
    pa_threaded_mainloop* m_loop;
};

PulsePlaybackSink::PulsePlaybackSink(std::function<void()> onWanted) : m_onWanted(std::move(onWanted)) {}

// The stream has to go while the connection is alive, since stopping locks that connection's loop.
PulsePlaybackSink::~PulsePlaybackSink()
{
    stop();
}

bool PulsePlaybackSink::start()
{
    // Comes before the lock below, because stop() takes the lock itself, and before the connection
    // may be replaced, because the old stream belongs to it.
    stop();
    if (!m_connection || !m_connection->isReady()) {
        m_connection = std::make_unique<PulseConnection>();
        if (!m_connection->connect("Kestro")) {
            m_connection.reset();
            return false;
        }
    }
    Lock lock(*m_connection);
    pa_sample_spec format;
    format.format = PA_SAMPLE_FLOAT32LE;
    format.rate = PlaybackFormat::kSampleRate;
    format.channels = PlaybackFormat::kChannels;
    m_stream = pa_stream_new(m_connection->context(), "Kestro", &format, nullptr);
    if (!m_stream) {
        // From here on a failed start leaves any stream already made in m_stream; the next stop()
        // releases it.
        return false;
    }
    // Half a second queued, more asked for once half of it has played; playback starts with the
    // first frame (and again after running dry), never waiting for the queue to fill.
    pa_buffer_attr buffer;
    buffer.maxlength = uint32_t(-1);
    buffer.tlength = uint32_t(kBufferBytes);
    buffer.prebuf = uint32_t(PlaybackFormat::kBytesPerFrame);
    buffer.minreq = uint32_t(kBufferBytes / 2);
    buffer.fragsize = uint32_t(-1);
    pa_stream_set_state_callback(m_stream, &PulsePlaybackSink::streamChanged, this);
    pa_stream_set_write_callback(m_stream, &PulsePlaybackSink::wanted, this);
    pa_stream_set_underflow_callback(m_stream, &PulsePlaybackSink::underflow, this);
    const auto flags = pa_stream_flags_t(PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_AUTO_TIMING_UPDATE |
                                         PA_STREAM_ADJUST_LATENCY);
    if (pa_stream_connect_playback(m_stream, nullptr, &buffer, flags, nullptr, nullptr) < 0) {
        return false;
    }
    while (!isSettled(pa_stream_get_state(m_stream))) {
        // Waiting releases the lock so that the loop can run; streamChanged() wakes it, and the
        // state is checked again because a wake-up alone proves nothing.
        pa_threaded_mainloop_wait(m_connection->mainLoop());
    }
    if (pa_stream_get_state(m_stream) != PA_STREAM_READY) {
        return false;
    }
    const pa_buffer_attr* granted = pa_stream_get_buffer_attr(m_stream);
    // The server may grant another size than the one asked for, so the fill level has to be
    // measured against this one.
    m_bufferBytes = granted ? qint64(granted->tlength) : kBufferBytes;
    m_ranDry = false;
    return true;
}

void PulsePlaybackSink::stop()
{
    if (!m_stream) {
        return;
    }
    Lock lock(*m_connection);
    // With the callbacks cleared first, a deliberate disconnect is not reported to the player as a
    // failure, and none can reach this object afterwards.
    pa_stream_set_state_callback(m_stream, nullptr, nullptr);
    pa_stream_set_write_callback(m_stream, nullptr, nullptr);
    pa_stream_set_underflow_callback(m_stream, nullptr, nullptr);
    if (pa_stream_get_state(m_stream) == PA_STREAM_READY) {
        pa_stream_disconnect(m_stream);
    }
    pa_stream_unref(std::exchange(m_stream, nullptr));
}

void PulsePlaybackSink::setPaused(bool paused)
{
    if (!m_stream) {
        return;
    }
    Lock lock(*m_connection);
    // The request is sent without waiting for the server's answer; dropping the operation
    // reference does not cancel it.
    if (pa_operation* operation = pa_stream_cork(m_stream, paused ? 1 : 0, nullptr, nullptr)) {
        pa_operation_unref(operation);
    }
}

qint64 PulsePlaybackSink::bytesFree() const
{
    if (!m_stream) {
        return 0;
    }
    Lock lock(*m_connection);
    const size_t writable = pa_stream_writable_size(m_stream);
    // The library reports an error as the largest size_t, which must not be read as free space.
    return writable == size_t(-1) ? 0 : qint64(writable);
}

qint64 PulsePlaybackSink::write(const char* data, qint64 bytes)
{
    if (!m_stream || bytes <= 0) {
        return 0;
    }
    Lock lock(*m_connection);
    // Without a free callback the library copies the data, so the caller may reuse its buffer at
    // once. The result is all the bytes or -1, never a part.
    if (pa_stream_write(m_stream, data, size_t(bytes), nullptr, 0, PA_SEEK_RELATIVE) < 0) {
        return -1;
    }
    // Cleared under the lock, so an underflow reported after this write cannot be overwritten by
    // it.
    m_ranDry = false;
    return bytes;
}

qint64 PulsePlaybackSink::processedUSecs() const
{
    if (!m_stream) {
        return 0;
    }
    Lock lock(*m_connection);
    pa_usec_t heard = 0;
    // Fails while the server has sent no timing yet, which reads as nothing heard.
    return pa_stream_get_time(m_stream, &heard) < 0 ? 0 : qint64(heard);
}

void PulsePlaybackSink::streamChanged(pa_stream* stream, void* self)
{
    auto* sink = static_cast<PulsePlaybackSink*>(self);
    // Wakes start() if it is waiting; the 0 means the loop does not wait for the signal to be
    // accepted.
    pa_threaded_mainloop_signal(sink->m_connection->mainLoop(), 0);
    if (!PA_STREAM_IS_GOOD(pa_stream_get_state(stream))) {
        sink->notify();
    }
}

void PulsePlaybackSink::wanted(pa_stream*, size_t, void* self)
{
    static_cast<PulsePlaybackSink*>(self)->notify();
}

void PulsePlaybackSink::underflow(pa_stream*, void* self)
{
    auto* sink = static_cast<PulsePlaybackSink*>(self);
    sink->m_ranDry = true;
    sink->notify();
}

void PulsePlaybackSink::notify()
{
    if (m_onWanted) {
        m_onWanted();
    }
}
