#pragma once

#include "Core/Base/SpscRing.h"
#include "Platform/AudioInputBuffer.h"

#include <atomic>
#include <memory>
#include <vector>

struct SwrContext;

// One channel of a meeting recording on its way from the device to the recorder's queue. On the
// capture thread, for every buffer: the first channel (never a downmix) as float, resampled to
// 16 kHz through one converter that keeps its state for the whole recording, its peak taken, and
// the samples pushed into a lock-free ring. No lock, no allocation and no log there: the memory
// is allocated by create(). The recorder's mixing thread pops the ring.
class MeetingChannelInput
{
public:
    static constexpr int kOutputRate = 16000;
    static constexpr qsizetype kScratchFrames = 16384;
    // Four seconds of converted audio wait at most; what does not fit is counted and dropped.
    static constexpr std::size_t kRingSamples = 65536;

    // Null for an unusable format or when no converter can be made for its rate.
    static std::unique_ptr<MeetingChannelInput> create(const AudioStreamFormat& format);
    ~MeetingChannelInput();

    MeetingChannelInput(const MeetingChannelInput&) = delete;
    MeetingChannelInput& operator=(const MeetingChannelInput&) = delete;

    // Capture thread. Dropped while paused.
    void handle(const AudioInputBuffer& buffer);
    void setPaused(bool paused) { m_paused.store(paused); }

    // Mixing thread: takes up to `capacity` waiting samples into `out`; returns how many.
    qsizetype take(float* out, qsizetype capacity);
    // Any thread: the samples queued so far are thrown away before the next take().
    void discardQueued() { m_discardBefore.store(m_pushed.load()); }

    // The largest absolute sample queued so far.
    float peak() const { return m_peak.load(); }
    qint64 droppedSamples() const { return m_dropped.load(); }

    // Output samples for `frames` input frames at `rate`: frames × 16000 / rate + 32.
    static qsizetype outputCapacity(qsizetype frames, int rate);

private:
    MeetingChannelInput(SwrContext* converter, AudioStreamFormat format);
    void convert(const AudioInputBuffer& buffer, qsizetype first, qsizetype count);

    SwrContext* m_converter;
    AudioStreamFormat m_format;
    std::vector<float> m_mono;
    std::vector<float> m_output;
    SpscRing<float> m_ring;
    std::atomic<bool> m_paused = false;
    std::atomic<float> m_peak = 0.0f;
    std::atomic<qint64> m_dropped = 0;
    // Totals of samples pushed (capture thread) and consumed (mixing thread), and the total below
    // which queued samples are thrown away.
    std::atomic<qint64> m_pushed = 0;
    std::atomic<qint64> m_discardBefore = 0;
    qint64 m_consumed = 0;
};
