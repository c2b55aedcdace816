#pragma once

#include "Platform/AudioStreamFormat.h"
#include "Platform/WavFile.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtGlobal>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

// Interleaved test signals, and measures of the audio a test got back.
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

// Writes a WAV file of a sine of `frequency` Hz at `amplitude` on the first channel; false when the
// file cannot be opened.
inline bool writeToneWav(const QString& path, const AudioStreamFormat& format, double seconds,
                         double frequency, float amplitude)
{
    QFile wav(path);
    if (!wav.open(QIODevice::WriteOnly)) {
        return false;
    }
    wav.write(WavFile::encode(format, sineFloat(format, seconds, frequency, amplitude)));
    return true;
}

// Dominant frequency of 16 kHz samples by zero crossings.
inline double crossingFrequency(const std::vector<qint16>& samples)
{
    int crossings = 0;
    for (size_t i = 1; i < samples.size(); ++i) {
        crossings += (samples[i - 1] < 0) != (samples[i] < 0);
    }
    return crossings / 2.0 / (double(samples.size()) / 16000.0);
}

// A stretch of samples and its root mean square.
struct SampleWindow
{
    std::vector<qint16> samples;
    double rms = 0;
};

// The loudest half second of 16 kHz samples, searched in steps of a tenth of that; empty when there
// is less than half a second.
inline SampleWindow loudestHalfSecond(const std::vector<qint16>& audio)
{
    constexpr size_t kLength = 8000;
    constexpr size_t kStep = 800;
    if (audio.size() < kLength) {
        return {};
    }
    size_t loudest = 0;
    double loudestEnergy = -1;
    for (size_t start = 0; start + kLength <= audio.size(); start += kStep) {
        double energy = 0;
        for (size_t i = start; i < start + kLength; ++i) {
            energy += double(audio[i]) * audio[i];
        }
        if (energy > loudestEnergy) {
            loudestEnergy = energy;
            loudest = start;
        }
    }
    return {{audio.begin() + long(loudest), audio.begin() + long(loudest + kLength)},
            std::sqrt(loudestEnergy / double(kLength))};
}

// The half second of 16 kHz samples that ends a twentieth of a second before the last sample
// louder than `floor`, which keeps it clear of the sound's fading edge; empty when no such stretch
// exists.
inline std::vector<qint16> lastHalfSecondOfSound(const std::vector<qint16>& audio, int floor)
{
    constexpr size_t kLength = 8000;
    constexpr size_t kMargin = 800;
    size_t end = audio.size();
    while (end > 0 && std::abs(int(audio[end - 1])) <= floor) {
        --end;
    }
    if (end < kLength + kMargin) {
        return {};
    }
    return {audio.begin() + long(end - kMargin - kLength), audio.begin() + long(end - kMargin)};
}

} // namespace AudioSamples
