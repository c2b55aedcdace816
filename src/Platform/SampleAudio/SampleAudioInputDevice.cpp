/*
 * Plays the part of a microphone by handing out prepared frames from a thread of its own, either
 * at the pace of real time or as fast as the callback takes them. open() and start() can be made
 * to fail with a set error. stop() sets a flag under m_mutex, wakes the thread and joins it.
 */
#include "Platform/SampleAudio/SampleAudioInputDevice.h"

#include <chrono>

SampleAudioInputDevice::SampleAudioInputDevice(AudioStreamFormat format, QByteArray frames,
                                               int framesPerBuffer, Pacing pacing)
    : m_format(format), m_frames(std::move(frames)), m_framesPerBuffer(framesPerBuffer), m_pacing(pacing)
{}

SampleAudioInputDevice::~SampleAudioInputDevice()
{
    stop();
}

Result<AudioStreamFormat, QString> SampleAudioInputDevice::open(int)
{
    stop();
    ++m_openCount;
    if (m_openError) {
        return makeError(*m_openError);
    }
    return m_format;
}

Result<void, QString> SampleAudioInputDevice::start(BufferCallback onBuffer)
{
    if (m_startError) {
        return makeError(*m_startError);
    }
    {
        std::lock_guard lock(m_mutex);
        // Left over from the last stop(), the flag would end the new run before its first buffer.
        m_stopRequested = false;
    }
    m_finished = false;
    m_thread = std::thread([this, onBuffer = std::move(onBuffer)] { run(onBuffer); });
    return {};
}

void SampleAudioInputDevice::stop()
{
    // A thread that ran to its end is still joinable and is joined below as well.
    if (!m_thread.joinable()) {
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        m_stopRequested = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void SampleAudioInputDevice::run(BufferCallback onBuffer)
{
    using Clock = std::chrono::steady_clock;
    const qsizetype frameBytes = m_format.bytesPerFrame();
    const qsizetype totalFrames = m_frames.size() / frameBytes;
    const auto bufferDuration = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(double(m_framesPerBuffer) / m_format.sampleRate));
    auto due = Clock::now();
    for (qsizetype frame = 0; frame < totalFrames; frame += m_framesPerBuffer) {
        if (m_pacing == Pacing::RealTime) {
            // Added to the previous deadline rather than to the current time, so time spent in the
            // callback does not accumulate as delay.
            due += bufferDuration;
            std::unique_lock lock(m_mutex);
            if (m_wake.wait_until(lock, due, [this] { return m_stopRequested; })) {
                return;
            }
        } else if (std::lock_guard lock(m_mutex); m_stopRequested) {
            return;
        }
        // The last buffer may be shorter: 10 frames in buffers of 4 give 4, 4 and 2.
        const qsizetype count = qMin<qsizetype>(m_framesPerBuffer, totalFrames - frame);
        onBuffer(AudioInputBuffer{m_frames.constData() + frame * frameBytes, count, m_format});
    }
    // Reached only when every frame was delivered, not after a stop.
    m_finished = true;
}
