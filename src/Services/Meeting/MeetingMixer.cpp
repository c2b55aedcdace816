/*
 * Queues the microphone and system samples under one lock and cuts equally long, time-aligned
 * blocks from the front of both. take() asks frameCount() how much to cut, pads the shorter
 * channel with silence, removes the echo and adds the two channels. The remaining functions turn a
 * finished block into PCM bytes and a level.
 */
#include "Services/Meeting/MeetingMixer.h"

#include "Services/Meeting/MeetingEchoCanceller.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>

namespace {

float clampUnit(float value)
{
    // The comparisons are ordered so that NaN ends up as 1 and never reaches an integer cast.
    const float upper = value < 1.0f ? value : 1.0f;
    return upper >= -1.0f ? upper : -1.0f;
}

std::vector<float> padded(const std::vector<float>& queue, qsizetype count)
{
    std::vector<float> block(std::size_t(count), 0.0f);
    std::copy_n(queue.begin(), std::min<std::size_t>(queue.size(), block.size()), block.begin());
    return block;
}

void trim(std::vector<float>& queue, qsizetype count)
{
    // A padded channel holds fewer samples than the block, so the count is limited to what the
    // queue has.
    queue.erase(queue.begin(), queue.begin() + std::min<qsizetype>(count, qsizetype(queue.size())));
}

} // namespace

void MeetingMixer::append(bool toSystem, const float* samples, qsizetype count)
{
    const std::lock_guard lock(m_mutex);
    auto& queue = toSystem ? m_system : m_mic;
    queue.insert(queue.end(), samples, samples + count);
}

void MeetingMixer::clear()
{
    const std::lock_guard lock(m_mutex);
    // Swapping with an empty vector also gives the memory back, which clear() on the vector would
    // not.
    std::vector<float>().swap(m_mic);
    std::vector<float>().swap(m_system);
}

qsizetype MeetingMixer::micQueued() const
{
    const std::lock_guard lock(m_mutex);
    return qsizetype(m_mic.size());
}

qsizetype MeetingMixer::systemQueued() const
{
    const std::lock_guard lock(m_mutex);
    return qsizetype(m_system.size());
}

qsizetype MeetingMixer::frameCount(qsizetype micLength, qsizetype systemLength, bool systemRunning,
                                   bool flush)
{
    // Normally the shorter channel sets the length so that both stay aligned. Once one is ahead by
    // more than kMaxLagFrames, the longer one does, and a stalled device cannot hold up the other.
    const qsizetype available = systemRunning ? std::min(micLength, systemLength) : micLength;
    const qsizetype longest = std::max(micLength, systemLength);
    const qsizetype wanted = flush || longest - available > kMaxLagFrames ? longest : available;
    if (flush) {
        // A flush rounds up so that the tail is kept, a normal pass rounds down and leaves the
        // rest queued. With a frame size of 160, 1000 samples give 1120 on a flush and 960
        // otherwise.
        return (wanted + kFrameSize - 1) / kFrameSize * kFrameSize;
    }
    return wanted / kFrameSize * kFrameSize;
}

std::optional<MeetingMixer::Block> MeetingMixer::take(bool flush, bool systemRunning,
                                                      MeetingEchoCanceller* canceller)
{
    // Held through the echo cancelling, so the samples trimmed at the end are exactly those copied
    // here; append() waits meanwhile.
    const std::lock_guard lock(m_mutex);
    const qsizetype count =
        frameCount(qsizetype(m_mic.size()), qsizetype(m_system.size()), systemRunning, flush);
    if (count == 0) {
        return std::nullopt;
    }
    Block block;
    block.rawMic = padded(m_mic, count);
    block.system = padded(m_system, count);
    // The mixing loop reads cleanMic up to count, so count must be a multiple of the canceller's
    // own frame size, or the result would come back shorter.
    block.cleanMic =
        systemRunning && canceller ? canceller->process(block.rawMic, block.system) : block.rawMic;
    block.mixed.resize(std::size_t(count));
    for (std::size_t i = 0; i < block.mixed.size(); ++i) {
        block.mixed[i] = mixSample(block.cleanMic[i], block.system[i]);
    }
    trim(m_mic, count);
    trim(m_system, count);
    return block;
}

float MeetingMixer::mixSample(float a, float b)
{
    return clampUnit(a + b);
}

QByteArray MeetingMixer::pcm16(const std::vector<float>& samples)
{
    QByteArray bytes(qsizetype(samples.size()) * 2, Qt::Uninitialized);
    auto* out = reinterpret_cast<uchar*>(bytes.data());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // Clamping comes before scaling, so the cast cannot overflow: 1.0 gives 32767 and -1.0
        // gives -32767.
        qToLittleEndian(static_cast<qint16>(clampUnit(samples[i]) * 32767.0f), out + 2 * i);
    }
    return bytes;
}

float MeetingMixer::level(const std::vector<float>& samples)
{
    double sum = 0;
    for (const float sample : samples) {
        sum += double(sample) * double(sample);
    }
    // Dividing by at least 1 makes an empty block give level 0 instead of 0 / 0.
    const double rms = std::sqrt(sum / double(std::max<std::size_t>(1, samples.size())));
    // Quiet speech is raised to a visible range: an RMS of 0.02 gives 0.3, and from about 0.067
    // the level stays at 1.
    return float(std::min(1.0, rms * 15.0));
}
