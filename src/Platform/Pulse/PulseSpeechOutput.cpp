/*
 * Plays speech on a thread that exists only while there is something to play, driving an
 * asynchronous PulseAudio main loop. The public calls go through post(), which queues a job and
 * wakes the loop, or starts the thread for a first chunk; run() then alternates between performing
 * jobs and dispatching PulseAudio events to its Session. In the Session a chunk waits in
 * m_unwritten until the connection and the stream are ready and the server has room, then in
 * m_pending until a position report shows it was heard. m_mutex guards the queue, m_running,
 * m_quit and m_loop, and is released while the Session works, so callbacks may post new jobs.
 */
#include "Platform/Pulse/PulseSpeechOutput.h"

#include "Core/Base/LogCategory.h"
#include "Platform/ThreadName.h"

#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/mainloop.h>
#include <pulse/stream.h>

#include <algorithm>
#include <chrono>
#include <optional>

KESTRO_LOGGING_CATEGORY(lcSpeechOutput, "SpeechOutput")

namespace {

using Clock = std::chrono::steady_clock;

// What the stream keeps ahead of the sink: small, so that the position reports are fine-grained and
// stop() cuts off at once. The rest of the speech waits here until the server asks for it.
constexpr int kTargetMs = 100;

} // namespace

// One run of the output's thread: its connection to the server, the stream and what waits to be
// written or heard. Lives on the output's thread only.
class PulseSpeechOutput::Session
{
public:
    // The references point into the owning PulseSpeechOutput, whose destructor joins the thread,
    // so they outlive the session. Connecting only begins here; contextChanged() learns the result
    // while the loop is dispatched.
    Session(pa_mainloop* loop, const QByteArray& streamName, int& sampleRate,
            const std::function<void()>& onWritten)
        : m_streamName(streamName), m_sampleRate(sampleRate), m_onWritten(onWritten)
    {
        m_context = pa_context_new(pa_mainloop_get_api(loop), "Kestro");
        if (!m_context) {
            m_failed = true;
            return;
        }
        pa_context_set_state_callback(m_context, &Session::contextChanged, this);
        // With this flag libpulse does not start a server when none is running.
        if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
            fail(pa_strerror(pa_context_errno(m_context)));
    }

    ~Session()
    {
        closeStream();
        if (!m_context)
            return;
        // Detached first, because disconnecting terminates the context and contextChanged() would
        // log that as a failure.
        pa_context_set_state_callback(m_context, nullptr, nullptr);
        pa_context_disconnect(m_context);
        pa_context_unref(m_context);
    }

    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    void perform(Job& job)
    {
        m_lastActivity = Clock::now();
        switch (job.kind) {
        case Job::Kind::SampleRate: {
            const int rate = int(job.sampleRate);
            if (rate > 0 && rate <= 384000)
                m_sampleRate = rate;
            return;
        }
        case Job::Kind::Play:
            play(std::move(job.chunk), std::move(job.onPlayed));
            return;
        case Job::Kind::Stop:
            closeStream();
            // run() empties the whole queue before it asks isDone(), so a Play queued right behind
            // the Stop clears this again and the connection is kept.
            m_stopped = true;
            return;
        }
    }

    // Whether the thread may end: cut off by stop(), failed, or silent for a while.
    bool isDone() const
    {
        // While any chunk is waiting, neither silence nor an earlier stop ends the thread.
        if (!m_pending.empty() || !m_unwritten.empty())
            return m_failed;
        return m_stopped || m_failed ||
               Clock::now() - m_lastActivity >= std::chrono::milliseconds(kIdleCloseMs);
    }

    // How long the loop may sleep before this session has something to do; none while only the
    // server can give it something to do (its request for more of the speech, the stream or the
    // connection ready or gone), which wakes the loop itself.
    std::optional<std::chrono::milliseconds> wait() const
    {
        if (!m_pending.empty())
            return std::chrono::milliseconds(kPositionPollMs);
        if (!m_unwritten.empty())
            return std::nullopt;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            m_lastActivity + std::chrono::milliseconds(kIdleCloseMs) - Clock::now());
        // Never negative, because run() passes the value on as a timeout and a negative one would
        // block without limit. With 600 ms of silence behind it the result is 900; if the time
        // runs out just after isDone() was asked, it is 0.
        return std::max(left, std::chrono::milliseconds(0));
    }

    // Asks the server where playback is, at most once per poll interval.
    void askPosition()
    {
        // One request at a time: m_positionAsked stays set until the answer comes, and
        // positionKnown() restarts the interval from the answer.
        if (!isStreamReady() || m_pending.empty() || m_positionAsked ||
            Clock::now() - m_askedAt < std::chrono::milliseconds(kPositionPollMs))
            return;
        if (pa_operation* operation = pa_stream_update_timing_info(m_stream, &Session::positionKnown, this)) {
            m_positionAsked = true;
            m_askedAt = Clock::now();
            // This gives up only our reference; the request goes on and still calls
            // positionKnown().
            pa_operation_unref(operation);
        }
    }

private:
    static void contextChanged(pa_context* context, void* userData)
    {
        auto* self = static_cast<Session*>(userData);
        const pa_context_state_t state = pa_context_get_state(context);
        if (state == PA_CONTEXT_READY) {
            // Chunks that came before the connection was ready have been waiting for this.
            self->openStreamIfWanted();
            return;
        }
        if (!PA_CONTEXT_IS_GOOD(state))
            self->fail(pa_strerror(pa_context_errno(context)));
    }

    static void streamChanged(pa_stream* stream, void* userData)
    {
        auto* self = static_cast<Session*>(userData);
        // Events of a stream that has since been closed or replaced must not touch the state of
        // the current one.
        if (stream != self->m_stream)
            return;
        const pa_stream_state_t state = pa_stream_get_state(stream);
        if (state == PA_STREAM_READY) {
            const char* device = pa_stream_get_device_name(stream);
            qCInfo(lcSpeechOutput).noquote()
                << QStringLiteral("speak: движок под «%1»")
                       .arg(device ? QString::fromUtf8(device) : QStringLiteral("?"))
                << self->m_streamRate << "Гц";
            self->writeUnwritten();
            return;
        }
        if (!PA_STREAM_IS_GOOD(state)) {
            qCWarning(lcSpeechOutput)
                << "speak: поток вывода оборвался —" << pa_strerror(pa_context_errno(self->m_context));
            // Drops whatever was waiting but keeps the connection, so the next chunk can open a
            // new stream on it.
            self->closeStream();
        }
    }

    // The size offered is ignored because writeUnwritten() asks for the current room itself.
    static void writable(pa_stream* stream, size_t, void* userData)
    {
        auto* self = static_cast<Session*>(userData);
        if (stream == self->m_stream && self->isStreamReady())
            self->writeUnwritten();
    }

    static void positionKnown(pa_stream* stream, int success, void* userData)
    {
        auto* self = static_cast<Session*>(userData);
        if (stream != self->m_stream)
            return;
        self->m_positionAsked = false;
        self->m_askedAt = Clock::now();
        if (success)
            self->reportHeard();
    }

    // Final for this session: play() takes no more chunks and isDone() lets the thread end. A
    // later chunk then starts a new thread with a new connection. Only the first reason is logged.
    void fail(const char* reason)
    {
        if (!m_failed)
            qCWarning(lcSpeechOutput) << "speak: движок не стартовал —" << reason;
        m_failed = true;
        m_unwritten.clear();
        m_pending.clear();
    }

    bool isStreamReady() const { return m_stream && pa_stream_get_state(m_stream) == PA_STREAM_READY; }

    void play(QByteArray chunk, PlayedCallback onPlayed)
    {
        // Cuts to whole 16-bit samples, 5 bytes to 4, since the stream takes only complete frames.
        chunk.truncate(chunk.size() / 2 * 2);
        if (chunk.isEmpty() || m_failed)
            return;
        m_stopped = false;
        // A stream keeps the rate it was opened with. This has to come before the chunk is queued,
        // because closeStream() empties the queues and would discard it too.
        if (m_stream && m_streamRate != m_sampleRate)
            closeStream();
        // endIndex holds the chunk's size for now; writeUnwritten() replaces it with the real
        // position.
        m_unwritten.push_back(Pending{chunk.size(), std::move(onPlayed)});
        m_unwrittenData.push_back(std::move(chunk));
        if (isStreamReady()) {
            writeUnwritten();
            return;
        }
        // Does nothing while the connection or the stream is still being set up; the chunk is then
        // picked up when the ready state is reported.
        openStreamIfWanted();
    }

    void openStreamIfWanted()
    {
        if (m_stream || m_unwritten.empty() || pa_context_get_state(m_context) != PA_CONTEXT_READY)
            return;
        pa_sample_spec format;
        format.format = PA_SAMPLE_S16LE;
        format.rate = uint32_t(m_sampleRate);
        format.channels = 1;
        m_stream = pa_stream_new(m_context, m_streamName.constData(), &format, nullptr);
        if (!m_stream) {
            fail(pa_strerror(pa_context_errno(m_context)));
            return;
        }
        m_streamRate = m_sampleRate;
        // Positions count from the start of each stream, so the end indexes must too.
        m_written = 0;
        pa_buffer_attr buffer;
        buffer.maxlength = uint32_t(-1);
        // In bytes: at 24000 Hz, 24000 * 2 * 100 / 1000 = 4800.
        buffer.tlength = uint32_t(m_sampleRate * 2 * kTargetMs / 1000);
        // Playback starts with the first sample (and again after running dry), never waiting for
        // the buffer to fill.
        buffer.prebuf = 2;
        buffer.minreq = uint32_t(-1);
        buffer.fragsize = uint32_t(-1);
        // Both callbacks are set before connecting, so that no change of state is missed.
        pa_stream_set_state_callback(m_stream, &Session::streamChanged, this);
        pa_stream_set_write_callback(m_stream, &Session::writable, this);
        if (pa_stream_connect_playback(m_stream, nullptr, &buffer, PA_STREAM_NOFLAGS, nullptr, nullptr) < 0) {
            qCWarning(lcSpeechOutput)
                << "speak: движок не стартовал —" << pa_strerror(pa_context_errno(m_context));
            closeStream();
        }
    }

    // Writes as much as the stream asks for; a chunk counts as written once its last byte is.
    void writeUnwritten()
    {
        // The size comes back as size_t(-1) on an error, which the loop condition rules out as
        // room.
        size_t room = pa_stream_writable_size(m_stream);
        while (!m_unwritten.empty() && room > 0 && room != size_t(-1)) {
            const QByteArray& chunk = m_unwrittenData.front();
            // With room for 4800 bytes and a front chunk of 10000, 4800 go out now. The other 5200
            // stay at the front until writable() is called, with m_writtenOfFront marking where to
            // go on.
            const auto part = std::min<size_t>(room, size_t(chunk.size() - m_writtenOfFront));
            // Without a free callback libpulse copies the bytes, so the chunk can be let go once
            // its last part is written.
            if (pa_stream_write(m_stream, chunk.constData() + m_writtenOfFront, part, nullptr, 0,
                                PA_SEEK_RELATIVE) < 0) {
                qCWarning(lcSpeechOutput)
                    << "speak: не записать звук —" << pa_strerror(pa_context_errno(m_context));
                closeStream();
                return;
            }
            room -= part;
            m_written += qint64(part);
            m_writtenOfFront += qsizetype(part);
            if (m_writtenOfFront < chunk.size())
                continue;
            if (m_onWritten)
                m_onWritten();
            Pending pending = std::move(m_unwritten.front());
            m_unwritten.pop_front();
            // Ends the life of what `chunk` refers to; it must not be used below this.
            m_unwrittenData.pop_front();
            m_writtenOfFront = 0;
            // Chunks of 10000 and 4800 bytes on a new stream end at 10000 and 14800.
            pending.endIndex = m_written;
            m_pending.push_back(std::move(pending));
        }
        askPosition();
    }

    // Reports every chunk the sink has played by now.
    void reportHeard()
    {
        const pa_timing_info* timing = pa_stream_get_timing_info(m_stream);
        // Without a reliable read position nothing is reported; the chunks stay pending and a
        // later poll asks again.
        if (!timing || timing->read_index_corrupt)
            return;
        const pa_sample_spec* format = pa_stream_get_sample_spec(m_stream);
        const auto held = qint64(pa_usec_to_bytes(timing->sink_usec, format));
        // Running dry, the stream hands silence to the sink: what it wrote before has been played
        // once that silence fills what the sink holds.
        const qint64 unplayed = timing->playing ? held : std::max<qint64>(0, held - timing->since_underrun);
        const qint64 heard = timing->read_index - unplayed;
        while (!m_pending.empty() && m_pending.front().endIndex <= heard) {
            // Taken off the queue before the call, so the queue is already up to date when the
            // callback runs.
            auto onPlayed = std::move(m_pending.front().onPlayed);
            m_pending.pop_front();
            if (onPlayed)
                onPlayed();
        }
        // The idle time runs from when the last chunk was heard, not from when it was handed in.
        if (m_pending.empty())
            m_lastActivity = Clock::now();
    }

    // Also used before any stream exists, as when stop() comes during connecting, so the queues
    // are emptied first in any case. The callbacks of dropped chunks are not called.
    void closeStream()
    {
        m_pending.clear();
        m_unwritten.clear();
        m_unwrittenData.clear();
        m_writtenOfFront = 0;
        m_positionAsked = false;
        if (!m_stream)
            return;
        // Detached before disconnecting, or the end of the stream would come back through
        // streamChanged() as a broken one.
        pa_stream_set_state_callback(m_stream, nullptr, nullptr);
        pa_stream_set_write_callback(m_stream, nullptr, nullptr);
        pa_stream_disconnect(m_stream);
        pa_stream_unref(m_stream);
        m_stream = nullptr;
        m_streamRate = 0;
    }

    const QByteArray& m_streamName;
    int& m_sampleRate;
    const std::function<void()>& m_onWritten;
    pa_context* m_context = nullptr;
    pa_stream* m_stream = nullptr;
    int m_streamRate = 0;
    qint64 m_written = 0;
    // How much of the first unwritten chunk the stream already holds.
    qsizetype m_writtenOfFront = 0;
    bool m_positionAsked = false;
    bool m_failed = false;
    bool m_stopped = false;
    Clock::time_point m_lastActivity = Clock::now();
    Clock::time_point m_askedAt;
    // m_unwritten and m_unwrittenData are filled and emptied in step: entries at the same place
    // belong to the same chunk.
    std::deque<Pending> m_unwritten;
    std::deque<QByteArray> m_unwrittenData;
    std::deque<Pending> m_pending;
};

PulseSpeechOutput::PulseSpeechOutput(QByteArray streamName) : m_streamName(std::move(streamName)) {}

PulseSpeechOutput::~PulseSpeechOutput()
{
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
        // run() clears m_running and m_loop under this lock before it frees the loop, so the loop
        // woken here still exists.
        if (m_running)
            pa_mainloop_wakeup(m_loop);
    }
    // Joined without the lock, which the thread needs in order to see m_quit and leave.
    if (m_thread.joinable())
        m_thread.join();
}

bool PulseSpeechOutput::isRunning() const
{
    std::lock_guard lock(m_mutex);
    return m_running;
}

void PulseSpeechOutput::setSampleRate(double sampleRate)
{
    Job job;
    job.kind = Job::Kind::SampleRate;
    job.sampleRate = sampleRate;
    post(std::move(job));
}

void PulseSpeechOutput::play(QByteArray chunk, PlayedCallback onPlayed)
{
    // Less than one sample would be cut to nothing later; dropped here, it starts no thread.
    if (chunk.size() < 2)
        return;
    Job job;
    job.kind = Job::Kind::Play;
    job.chunk = std::move(chunk);
    job.onPlayed = std::move(onPlayed);
    post(std::move(job));
}

void PulseSpeechOutput::stop()
{
    Job job;
    job.kind = Job::Kind::Stop;
    post(std::move(job));
}

void PulseSpeechOutput::post(Job job)
{
    std::lock_guard lock(m_mutex);
    // While the thread runs, a change of rate is queued too, so it keeps its place among the
    // chunks and m_sampleRate is written by that thread alone.
    if (m_running) {
        m_jobs.push_back(std::move(job));
        pa_mainloop_wakeup(m_loop);
        return;
    }
    if (job.kind == Job::Kind::SampleRate) {
        // Nothing plays: the rate waits for the next sound, without a thread for it.
        const int rate = int(job.sampleRate);
        if (rate > 0 && rate <= 384000)
            m_sampleRate = rate;
        return;
    }
    // Without a running thread there is no sound to cut off.
    if (job.kind == Job::Kind::Stop)
        return;
    // The thread that ended has let go of the lock for good: joining it waits only for its
    // last cleanup.
    if (m_thread.joinable())
        m_thread.join();
    m_loop = pa_mainloop_new();
    if (!m_loop) {
        qCWarning(lcSpeechOutput) << "speak: движок не стартовал — нет главного цикла PulseAudio";
        return;
    }
    m_jobs.push_back(std::move(job));
    // Set here rather than by the new thread, so that a post() right after this one queues its job
    // instead of starting a second thread.
    m_running = true;
    // The loop is passed by value because run() resets m_loop before it frees the loop.
    m_thread = std::thread([this, loop = m_loop] { run(loop); });
}

void PulseSpeechOutput::run(pa_mainloop* loop)
{
    nameThisThread("kestro.speech-output");
    {
        Session session(loop, m_streamName, m_sampleRate, m_onWritten);
        // Declared after the session and so released before it is destroyed: closing the stream
        // and the connection does not hold up other callers.
        std::unique_lock lock(m_mutex);
        while (!m_quit) {
            while (!m_jobs.empty()) {
                Job job = std::move(m_jobs.front());
                m_jobs.pop_front();
                lock.unlock();
                session.perform(job);
                lock.lock();
            }
            // Decided under the same lock that clears m_running below, so no job is lost in
            // between: it is either already taken from the queue or finds m_running false and
            // starts a new thread.
            if (session.isDone())
                break;
            lock.unlock();
            session.askPosition();
            const auto wait = session.wait();
            // In microseconds, 20 ms becoming 20000; -1 sleeps until the server or a wake-up from
            // post() or the destructor has something.
            const int timeoutUs =
                wait ? int(std::chrono::duration_cast<std::chrono::microseconds>(*wait).count()) : -1;
            if (pa_mainloop_prepare(loop, timeoutUs) >= 0 && pa_mainloop_poll(loop) >= 0)
                pa_mainloop_dispatch(loop);
            lock.lock();
        }
        m_running = false;
        m_loop = nullptr;
        m_jobs.clear();
    }
    // Only after the session is gone, since its context works on this loop.
    pa_mainloop_free(loop);
}
