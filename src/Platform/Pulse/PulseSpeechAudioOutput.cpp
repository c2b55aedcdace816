/*
 * Plays 16-bit mono speech through the blocking PulseAudio simple API on a thread that lives as
 * long as the object. The public calls only queue jobs under m_mutex; run() takes them in order,
 * and the stream with its counters belongs to that thread alone. Each written chunk leaves an end
 * time in m_pending, which reportPlayed() compares with the playback position to call the chunk's
 * callback.
 */
#include "Platform/Pulse/PulseSpeechAudioOutput.h"

#include "Core/Base/LogCategory.h"

#include <pulse/error.h>
#include <pulse/simple.h>

#include <pthread.h>

#include <chrono>

KESTRO_LOGGING_CATEGORY(lcSpeechOutput, "SpeechOutput")

namespace {

constexpr auto kPollInterval = std::chrono::milliseconds(20);
constexpr int kBufferSeconds = 30;

} // namespace

// The thread starts at once and uses the other members, which are ready by then because m_thread
// is declared last.
PulseSpeechAudioOutput::PulseSpeechAudioOutput() : m_thread([this] { run(); }) {}

// Jobs still queued are dropped and their callbacks are not called.
PulseSpeechAudioOutput::~PulseSpeechAudioOutput()
{
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

void PulseSpeechAudioOutput::setSampleRate(double sampleRate)
{
    Job job;
    job.kind = Job::Kind::SampleRate;
    job.sampleRate = sampleRate;
    post(std::move(job));
}

void PulseSpeechAudioOutput::play(QByteArray chunk, PlayedCallback onPlayed)
{
    Job job;
    job.kind = Job::Kind::Play;
    job.chunk = std::move(chunk);
    job.onPlayed = std::move(onPlayed);
    post(std::move(job));
}

void PulseSpeechAudioOutput::stop()
{
    Job job;
    job.kind = Job::Kind::Stop;
    post(std::move(job));
}

void PulseSpeechAudioOutput::post(Job job)
{
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
    }
    m_wake.notify_one();
}

void PulseSpeechAudioOutput::run()
{
    // Linux takes at most 15 characters for a thread name, and this one has exactly 15.
    pthread_setname_np(pthread_self(), "kestro.speech-o");
    std::unique_lock lock(m_mutex);
    while (!m_quit) {
        // A spurious wake-up does no harm, since the loop checks the queue again. With chunks
        // pending, the wait is limited so that the position is polled even when no job comes.
        if (m_jobs.empty()) {
            if (m_pending.empty())
                m_wake.wait(lock);
            else
                m_wake.wait_for(lock, kPollInterval);
        }
        while (!m_jobs.empty() && !m_quit) {
            Job job = std::move(m_jobs.front());
            m_jobs.pop_front();
            // Unlocked while working, here and around reportPlayed(), so a callback may itself
            // call play() or stop() without a deadlock.
            lock.unlock();
            perform(job);
            lock.lock();
        }
        lock.unlock();
        reportPlayed();
        lock.lock();
    }
    lock.unlock();
    closeStream();
}

void PulseSpeechAudioOutput::perform(Job& job)
{
    switch (job.kind) {
    case Job::Kind::SampleRate: {
        const int rate = int(job.sampleRate);
        // The open stream keeps its rate; the next chunk finds the difference in ensureStream()
        // and opens a new one.
        if (rate > 0 && rate <= 384000 && rate != m_sampleRate)
            m_sampleRate = rate;
        return;
    }
    case Job::Kind::Play:
        write(job.chunk, std::move(job.onPlayed));
        return;
    case Job::Kind::Stop:
        if (m_stream && !m_pending.empty()) {
            int error = 0;
            pa_simple_flush(m_stream, &error);
        }
        m_pending.clear();
        return;
    }
}

void PulseSpeechAudioOutput::write(const QByteArray& chunk, PlayedCallback onPlayed)
{
    // Two bytes make one mono frame, so an odd last byte is dropped: 4801 bytes give 2400 frames.
    const qsizetype frames = chunk.size() / 2;
    if (!ensureStream() || frames == 0)
        return;
    int error = 0;
    if (pa_simple_write(m_stream, chunk.constData(), size_t(frames * 2), &error) < 0) {
        qCWarning(lcSpeechOutput) << "speak: не записать звук —" << pa_strerror(error);
        closeStream();
        return;
    }
    if (m_onWritten)
        m_onWritten();
    m_writtenFrames += quint64(frames);
    // The end time comes from the running total, so rounding does not add up over chunks. At 24000
    // Hz, two chunks of 12000 frames end at 500000 and 1000000 µs.
    m_pending.push_back(Pending{m_writtenFrames * 1000000ULL / quint64(m_streamRate), std::move(onPlayed)});
}

bool PulseSpeechAudioOutput::ensureStream()
{
    if (m_stream && m_streamRate == m_sampleRate)
        return true;
    closeStream();
    pa_sample_spec format;
    format.format = PA_SAMPLE_S16LE;
    format.rate = uint32_t(m_sampleRate);
    format.channels = 1;
    pa_buffer_attr buffer;
    // In bytes: at 24000 Hz, 24000 * 2 * 30 = 1440000.
    buffer.maxlength = uint32_t(m_sampleRate * 2 * kBufferSeconds);
    buffer.tlength = buffer.maxlength;
    // Playback starts with the first sample (and again after running dry), never waiting for the
    // buffer to fill.
    buffer.prebuf = 2;
    buffer.minreq = uint32_t(-1);
    buffer.fragsize = uint32_t(-1);
    int error = 0;
    m_stream =
        pa_simple_new(nullptr, "Kestro", PA_STREAM_PLAYBACK, nullptr, "Kes", &format, nullptr, &buffer, &error);
    if (!m_stream) {
        qCWarning(lcSpeechOutput) << "speak: движок не стартовал —" << pa_strerror(error);
        return false;
    }
    m_streamRate = m_sampleRate;
    m_writtenFrames = 0;
    qCInfo(lcSpeechOutput) << "speak: вывод на устройство по умолчанию," << m_streamRate << "Гц";
    return true;
}

void PulseSpeechAudioOutput::closeStream()
{
    // End times count from the start of one stream and mean nothing for the next.
    m_pending.clear();
    if (!m_stream)
        return;
    pa_simple_free(m_stream);
    m_stream = nullptr;
    m_streamRate = 0;
}

void PulseSpeechAudioOutput::reportPlayed()
{
    if (!m_stream || m_pending.empty())
        return;
    int error = 0;
    const pa_usec_t latency = pa_simple_get_latency(m_stream, &error);
    if (error != 0)
        return;
    const quint64 written = m_writtenFrames * 1000000ULL / quint64(m_streamRate);
    // With 1000000 µs written and a latency of 400000, 600000 have played: a chunk ending at
    // 500000 is reported, one ending at 1000000 waits. The comparison keeps the unsigned
    // difference from wrapping when the latency is the larger.
    const quint64 played = written > latency ? written - latency : 0;
    while (!m_pending.empty() && m_pending.front().endUsec <= played) {
        auto onPlayed = std::move(m_pending.front().onPlayed);
        m_pending.pop_front();
        if (onPlayed)
            onPlayed();
    }
}
