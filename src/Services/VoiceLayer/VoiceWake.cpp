#include "Services/VoiceLayer/VoiceWake.h"

#include "Platform/AudioInputBuffer.h"
#include "Platform/AudioInputDevice.h"
#include "Services/VoiceLayer/VoiceLayerLog.h"

#include <algorithm>
#include <cmath>

VoiceWake::VoiceWake(AudioInputDevice& device, QObject* parent) : QObject(parent), m_device(device)
{
    m_deviceThread.setMaxThreadCount(1);
}

VoiceWake::~VoiceWake()
{
    stop();
    m_deviceThread.waitForDone();
}

float VoiceWake::blockLevel(float sumOfSquares, int count)
{
    if (count <= 0)
        return 0;
    return std::min(1.0f, 15.0f * std::sqrt(sumOfSquares / float(count)));
}

void VoiceWake::start(std::function<void()> onVoice)
{
    m_onVoice = std::move(onVoice);
    if (m_armed)
        return;
    m_armed = true;
    const quint64 arming = ++m_arming;
    m_deviceThread.start([this, arming] { openAndStart(arming); });
}

void VoiceWake::stop()
{
    if (!m_armed)
        return;
    m_armed = false;
    m_onVoice = nullptr;
    m_deviceThread.start([this] { m_device.stop(); });
}

void VoiceWake::openAndStart(quint64 arming)
{
    const auto format = m_device.open(kBufferFrames);
    if (!format) {
        qCCritical(lcVoiceLayer).noquote() << "ожидание: микрофон не стартовал —" << format.error();
        failed(arming);
        return;
    }
    if (format->sampleRate <= 0 || format->channelCount <= 0) {
        m_device.stop();
        failed(arming);
        return;
    }
    // The capture thread starts after these, with start() below.
    m_filled = 0;
    m_sumOfSquares = 0;
    m_loudInRow = 0;
    m_woke = false;
    m_listening = arming;
    const auto started = m_device.start([this](const AudioInputBuffer& buffer) { consume(buffer); });
    if (!started) {
        qCCritical(lcVoiceLayer).noquote() << "ожидание: микрофон не стартовал —" << started.error();
        m_device.stop();
        failed(arming);
        return;
    }
    qCInfo(lcVoiceLayer) << "ожидание: слушаю микрофон на устройстве";
}

void VoiceWake::failed(quint64 arming)
{
    QMetaObject::invokeMethod(
        this,
        [this, arming] {
            if (!m_armed || arming != m_arming)
                return;
            m_armed = false;
            m_onVoice = nullptr;
            emit unavailable();
        },
        Qt::QueuedConnection);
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
            QMetaObject::invokeMethod(
                this, [this, arming = m_listening.load()] { wakeUp(arming); }, Qt::QueuedConnection);
    }
    m_filled = filled;
    m_sumOfSquares = sumOfSquares;
}

void VoiceWake::wakeUp(quint64 arming)
{
    if (!m_armed || arming != m_arming)
        return;
    qCInfo(lcVoiceLayer) << "ожидание: слышу голос — снова слушаю";
    auto onVoice = std::move(m_onVoice);
    stop();
    if (onVoice)
        onVoice();
}
