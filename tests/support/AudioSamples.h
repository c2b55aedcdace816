#pragma once

#include "Platform/AudioStreamFormat.h"

#include <QByteArray>
#include <QtGlobal>

#include <cmath>
#include <vector>

// Interleaved test signals.
namespace AudioSamples {

inline QByteArray floatFrames(const std::vector<float>& samples)
{
    return QByteArray(reinterpret_cast<const char*>(samples.data()),
                      qsizetype(samples.size() * sizeof(float)));
}

inline QByteArray int16Frames(const std::vector<qint16>& samples)
{
    return QByteArray(reinterpret_cast<const char*>(samples.data()),
                      qsizetype(samples.size() * sizeof(qint16)));
}

// A sine of `frequency` Hz on `loudChannel` and `quietAmplitude` times that sine on the others.
inline QByteArray sineFloat(const AudioStreamFormat& format, double seconds, double frequency,
                            float amplitude, int loudChannel = 0, float quietAmplitude = 0)
{
    const auto frames = qsizetype(seconds * format.sampleRate);
    std::vector<float> samples(size_t(frames * format.channelCount));
    for (qsizetype frame = 0; frame < frames; ++frame) {
        const float value = float(std::sin(2 * M_PI * frequency * double(frame) / format.sampleRate));
        for (int channel = 0; channel < format.channelCount; ++channel) {
            const float gain = channel == loudChannel ? amplitude : quietAmplitude;
            samples[size_t(frame * format.channelCount + channel)] = value * gain;
        }
    }
    return floatFrames(samples);
}

inline std::vector<qint16> int16Samples(const QByteArray& pcm)
{
    std::vector<qint16> out(size_t(pcm.size() / 2));
    std::memcpy(out.data(), pcm.constData(), out.size() * 2);
    return out;
}

} // namespace AudioSamples
