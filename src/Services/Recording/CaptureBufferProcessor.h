#pragma once

#include "Core/Base/Result.h"
#include "Platform/AudioInputBuffer.h"
#include "Services/Recording/AudioCaptureError.h"
#include "Services/Recording/AudioFormatConverter.h"

#include <QByteArray>

#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>
#include <vector>

// The per-buffer path of dictation capture, run on the capture thread for every buffer the device
// delivers: keep the loudest channel (channels are never mixed), resample it to 16 kHz signed
// 16-bit mono through the recording's one converter, measure peak and level before the gain, then
// raise it by the fixed digital gain with saturation. No lock, no log and no allocation: the
// scratch and output memory is allocated once by create().
class CaptureBufferProcessor
{
public:
    static constexpr int kTargetSampleRate = 16000;
    static constexpr float kInputDigitalGain = 3.75f;
    static constexpr qsizetype kScratchFrames = 16384;
    // The longest buffer whose whole output fits the output memory; what a longer one (only a
    // one-channel float buffer can be longer than the scratch) converts beyond it stays in the
    // converter and comes out with the next buffer.
    static constexpr qsizetype kOutputInputFrames = 65536;

    struct Chunk
    {
        // The processor's own output memory: valid until the next process().
        QByteArray pcm;
        float level = 0;
        qint64 peakPreGain = 0;
        qsizetype frameCount = 0;
    };

    static Result<std::unique_ptr<CaptureBufferProcessor>, AudioCaptureError>
    create(const AudioStreamFormat& input);

    // One chunk for one buffer, or nothing when the buffer is dropped (empty, too long for the
    // scratch buffer, or nothing came out of the converter).
    std::optional<Chunk> process(const AudioInputBuffer& buffer);

    // The frame count of the last buffer dropped because it did not fit the scratch buffer (0: none).
    qsizetype lastOversizedFrames() const { return m_lastOversizedFrames.load(); }

    // The channel with the largest absolute sample; the lower one on a tie.
    static int loudestChannel(const AudioInputBuffer& buffer);
    // s * gain in float, clamped to the 16-bit range, truncated toward zero.
    static void applyDigitalGain(qint16* samples, qsizetype count);
    static qint16 gained(qint16 sample)
    {
        return static_cast<qint16>(std::clamp(sample * kInputDigitalGain, -32768.0f, 32767.0f));
    }
    static float levelFromRms(float rms);
    static qsizetype outputCapacity(qsizetype inputFrames, int inputRate);

private:
    CaptureBufferProcessor(std::unique_ptr<AudioFormatConverter> converter, int inputRate);

    const float* monoSource(const AudioInputBuffer& buffer);

    std::unique_ptr<AudioFormatConverter> m_converter;
    int m_inputRate;
    std::vector<float> m_scratch;
    std::vector<qint16> m_output;
    std::atomic<qsizetype> m_lastOversizedFrames = 0;
};
