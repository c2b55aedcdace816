#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <mutex>
#include <optional>
#include <vector>

class MeetingEchoCanceller;

// The two sample queues of a meeting recording (16 kHz mono float, microphone and system audio)
// and the pass that takes matching stretches from them every 0.1 s: aligned whole 10 ms frames,
// the system audio's echo removed from the microphone, both channels added with clipping. One
// mutex guards both queues; the pass holds it while it takes, cleans, mixes and trims.
class MeetingMixer
{
public:
    static constexpr qsizetype kFrameSize = 160;
    // How far one queue may run ahead of the other (0.5 s) before a pass stops waiting for the other.
    static constexpr qsizetype kMaxLagFrames = 8000;

    // The stretch one pass took, each block of the same length.
    struct Block
    {
        std::vector<float> rawMic;
        std::vector<float> cleanMic;
        std::vector<float> system;
        std::vector<float> mixed;
    };

    void append(bool toSystem, const float* samples, qsizetype count);
    // Empties both queues.
    void clear();
    qsizetype micQueued() const;
    qsizetype systemQueued() const;

    // One pass. Without system audio the microphone queue alone decides the length; flushing takes
    // everything, rounded up to whole frames with silence. Nothing when there is nothing to take.
    std::optional<Block> take(bool flush, bool systemRunning, MeetingEchoCanceller* canceller);

    // The number of samples a pass takes from queues of these lengths.
    static qsizetype frameCount(qsizetype micLength, qsizetype systemLength, bool systemRunning, bool flush);
    // a + b limited to 1 (NaN counts as 1), then to -1.
    static float mixSample(float a, float b);
    // Signed 16-bit little-endian: clamped (NaN counts as 1), times 32767, truncated toward zero.
    static QByteArray pcm16(const std::vector<float>& samples);
    // min(1, 15 * RMS).
    static float level(const std::vector<float>& samples);

private:
    mutable std::mutex m_mutex;
    std::vector<float> m_mic;
    std::vector<float> m_system;
};
