#pragma once

#include "Platform/Pulse/PulseAudioInputDevice.h"

#include <atomic>
#include <cmath>

// The test session's microphone as the test itself hears it, counted in the source's own frames:
// how many frames have come, where the first loud one after listenForTone() was, and the last.
// Users link the PulseAudio platform library.
class MicrophoneListener
{
public:
    bool start()
    {
        auto format = m_device.open(240);
        if (!format)
            return false;
        m_rate = format->sampleRate;
        const int channels = format->channelCount;
        const bool int16 = format->sampleFormat == AudioStreamFormat::SampleFormat::Int16;
        return m_device
            .start([this, channels, int16](const AudioInputBuffer& buffer) {
                const qint64 first = m_frames;
                for (qsizetype frame = 0; frame < buffer.frameCount; ++frame) {
                    const qsizetype at = frame * channels;
                    const float value =
                        int16 ? float(buffer.int16Samples()[at]) / 32768.0f : buffer.floatSamples()[at];
                    if (std::abs(value) <= 0.05f)
                        continue;
                    if (m_toneStart < 0)
                        m_toneStart = first + frame;
                    m_lastLoud = first + frame;
                }
                m_frames = first + buffer.frameCount;
                ++m_deliveries;
            })
            .has_value();
    }

    void stop() { m_device.stop(); }
    int rate() const { return m_rate; }
    qint64 frames() const { return m_frames; }
    // How many buffers the server has handed over.
    qint64 deliveries() const { return m_deliveries; }
    // Looks for the start of the next tone.
    void listenForTone() { m_toneStart = -1; }
    // The frames heard since the tone began; none before it did.
    qint64 heardOfTone() const { return m_toneStart < 0 ? 0 : m_frames - m_toneStart; }
    // The frames since the last loud one.
    qint64 quietFor() const { return m_frames - m_lastLoud; }

private:
    PulseAudioInputDevice m_device{PulseAudioInputDevice::kDefaultSource, "Test listener"};
    int m_rate = 0;
    std::atomic<qint64> m_frames = 0;
    std::atomic<qint64> m_toneStart = -1;
    std::atomic<qint64> m_lastLoud = 0;
    std::atomic<qint64> m_deliveries = 0;
};
