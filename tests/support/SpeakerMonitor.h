#pragma once

#include "Platform/Pulse/PulseAudioInputDevice.h"

#include <atomic>
#include <chrono>
#include <cmath>

// The test session's speaker as its monitor hears it: when the last loud sample was played, on
// the steady clock (the buffer's arrival less the samples after it). Users link the PulseAudio
// platform library.
class SpeakerMonitor
{
public:
    // Louder than this counts as sound: well above the null sink's silence.
    static constexpr float kLoud = 0.05f;

    static qint64 steadyNs()
    {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

    bool start()
    {
        auto format = m_device.open(240);
        if (!format)
            return false;
        m_format = *format;
        return m_device
            .start([this](const AudioInputBuffer& buffer) {
                qsizetype lastLoud = -1;
                for (qsizetype frame = 0; frame < buffer.frameCount; ++frame) {
                    const qsizetype at = frame * m_format.channelCount;
                    const float value = m_format.sampleFormat == AudioStreamFormat::SampleFormat::Int16
                                            ? float(buffer.int16Samples()[at]) / 32768.0f
                                            : buffer.floatSamples()[at];
                    if (std::abs(value) > kLoud)
                        lastLoud = frame;
                }
                const qint64 now = steadyNs();
                if (lastLoud >= 0)
                    m_lastLoudNs =
                        now - qint64(double(buffer.frameCount - 1 - lastLoud) * 1e9 / m_format.sampleRate);
                m_heardNs = now;
            })
            .has_value();
    }

    void stop() { m_device.stop(); }
    qint64 lastLoudNs() const { return m_lastLoudNs; }
    qint64 heardNs() const { return m_heardNs; }

private:
    PulseAudioInputDevice m_device{PulseAudioInputDevice::kDefaultMonitor, "Kes monitor"};
    AudioStreamFormat m_format;
    std::atomic<qint64> m_lastLoudNs = 0;
    std::atomic<qint64> m_heardNs = 0;
};
