#include "Services/VoiceLayer/VoiceWake.h"

#include "Platform/AudioInputBuffer.h"
#include "Platform/AudioInputDevice.h"
#include "Services/VoiceLayer/VoiceLayerLog.h"

#include <algorithm>
#include <cmath>

VoiceWake::VoiceWake(AudioInputDevice& device, QObject* parent) : QObject(parent), m_device(device) {}

VoiceWake::~VoiceWake()
{
    stop();
}

float VoiceWake::blockLevel(float sumOfSquares, int count)
{
    if (count <= 0)
        return 0;
    return std::min(1.0f, 15.0f * std::sqrt(sumOfSquares / float(count)));
}

void VoiceWake::start(std::function<void()> onVoice)
{
    if (m_armed) {
        m_onVoice = std::move(onVoice);
        return;
    }
    const auto format = m_device.open(kBufferFrames);
    if (!format) {
        qCWarning(lcVoiceLayer).noquote() << "ожидание: микрофон не стартовал —" << format.error();
        return;
    }
    if (format->sampleRate <= 0 || format->channelCount <= 0) {
        m_device.stop();
        return;
    }
    m_filled = 0;
    m_sumOfSquares = 0;
    m_loudInRow = 0;
    m_woke = false;
    const auto started = m_device.start([this](const AudioInputBuffer& buffer) { consume(buffer); });
    if (!started) {
        qCWarning(lcVoiceLayer).noquote() << "ожидание: микрофон не стартовал —" << started.error();
        m_device.stop();
        return;
    }
    m_onVoice = std::move(onVoice);
    m_armed = true;
    qCInfo(lcVoiceLayer) << "ожидание: слушаю микрофон на устройстве";
}

void VoiceWake::stop()
{
    if (!m_armed)
        return;
    m_armed = false;
    m_device.stop();
}

void VoiceWake::consume(const AudioInputBuffer& buffer)
{
    const int channels = buffer.format.channelCount;
    if (buffer.format.sampleFormat == AudioStreamFormat::SampleFormat::Float32) {
        take(buffer.floatSamples(), buffer.frameCount, channels, [](float sample) { return sample; });
        return;
    }
    take(buffer.int16Samples(), buffer.frameCount, channels,
         [](qint16 sample) { return float(sample) / 32768.0f; });
}

template <typename Sample, typename ToFloat>
void VoiceWake::take(const Sample* samples, qsizetype frames, int channels, ToFloat toFloat)
{
    // The block so far lives in locals for the length of the buffer: kept in members, every sample
    // would store the sum and load it back (the samples might alias it), which was most of the
    // capture thread's own time. The sum is the same float sum in the same order.
    int filled = m_filled;
    float sumOfSquares = m_sumOfSquares;
    for (qsizetype frame = 0; frame < frames; ++frame) {
        const float sample = toFloat(samples[frame * channels]);
        sumOfSquares += sample * sample;
        if (++filled < kBlockFrames)
            continue;
        const bool loud = blockLevel(sumOfSquares, kBlockFrames) > kThreshold;
        filled = 0;
        sumOfSquares = 0;
        m_loudInRow = loud ? m_loudInRow + 1 : 0;
        // One call per arming; a call that arrives after the detector was stopped (or stopped and
        // armed again) finds nothing to do, and one still queued when it is destroyed is dropped.
        if (m_loudInRow >= 2 && !m_woke.exchange(true, std::memory_order_acq_rel))
            QMetaObject::invokeMethod(this, &VoiceWake::wakeUp, Qt::QueuedConnection);
    }
    m_filled = filled;
    m_sumOfSquares = sumOfSquares;
}

void VoiceWake::wakeUp()
{
    if (!m_armed || !m_woke.load(std::memory_order_acquire))
        return;
    qCInfo(lcVoiceLayer) << "ожидание: слышу голос — снова слушаю";
    auto onVoice = std::move(m_onVoice);
    stop();
    if (onVoice)
        onVoice();
}
