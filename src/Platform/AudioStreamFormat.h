#pragma once

// The format in which an input device delivers its buffers: interleaved frames of one sample per
// channel, at the device's own rate and channel count.
struct AudioStreamFormat
{
    enum class SampleFormat
    {
        Float32,
        Int16
    };

    int sampleRate = 0;
    int channelCount = 0;
    SampleFormat sampleFormat = SampleFormat::Float32;

    int bytesPerSample() const { return sampleFormat == SampleFormat::Float32 ? 4 : 2; }
    int bytesPerFrame() const { return bytesPerSample() * channelCount; }
    bool isUsable() const { return sampleRate > 0 && channelCount > 0; }

    friend bool operator==(const AudioStreamFormat&, const AudioStreamFormat&) = default;
};
