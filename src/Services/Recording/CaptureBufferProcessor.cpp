#include "Services/Recording/CaptureBufferProcessor.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

template <typename Sample, typename Magnitude>
int loudestOf(const Sample* samples, qsizetype frames, int channels, Magnitude magnitude)
{
    int loudest = 0;
    auto loudestPeak = magnitude(Sample{});
    for (int channel = 0; channel < channels; ++channel) {
        auto peak = magnitude(Sample{});
        for (qsizetype frame = 0; frame < frames; ++frame) {
            peak = std::max(peak, magnitude(samples[frame * channels + channel]));
        }
        if (peak > loudestPeak) {
            loudestPeak = peak;
            loudest = channel;
        }
    }
    return loudest;
}

} // namespace

Result<std::unique_ptr<CaptureBufferProcessor>, AudioCaptureError>
CaptureBufferProcessor::create(const AudioStreamFormat& input)
{
    auto converter = AudioFormatConverter::create(input.sampleRate, kTargetSampleRate);
    if (!converter) {
        return makeError(
            AudioCaptureError{AudioCaptureError::Kind::ConverterUnavailable,
                              QStringLiteral("no audio converter from %1 Hz").arg(input.sampleRate)});
    }
    return std::unique_ptr<CaptureBufferProcessor>(
        new CaptureBufferProcessor(std::move(converter), input.sampleRate));
}

CaptureBufferProcessor::CaptureBufferProcessor(std::unique_ptr<AudioFormatConverter> converter, int inputRate)
    : m_converter(std::move(converter)), m_inputRate(inputRate), m_scratch(kScratchFrames),
      m_output(std::size_t(outputCapacity(kOutputInputFrames, inputRate)))
{}

std::optional<CaptureBufferProcessor::Chunk> CaptureBufferProcessor::process(const AudioInputBuffer& buffer)
{
    const float* mono = monoSource(buffer);
    if (!mono) {
        return std::nullopt;
    }
    const qsizetype capacity =
        std::min(outputCapacity(buffer.frameCount, m_inputRate), qsizetype(m_output.size()));
    qint16* samples = m_output.data();
    const int produced =
        m_converter->convert(mono, static_cast<int>(buffer.frameCount), samples, static_cast<int>(capacity));
    if (produced <= 0) {
        return std::nullopt;
    }
    // The squares of 16-bit samples add up exactly in 64 bits, in any order the compiler likes.
    int peak = 0;
    qint64 squares = 0;
    for (int i = 0; i < produced; ++i) {
        const int sample = samples[i];
        peak = std::max(peak, std::abs(sample));
        squares += sample * sample;
    }
    const auto sum = float(double(squares) / (32768.0 * 32768.0));
    applyDigitalGain(samples, produced);

    Chunk chunk;
    chunk.pcm = QByteArray::fromRawData(reinterpret_cast<const char*>(samples), produced * 2);
    chunk.level = levelFromRms(std::sqrt(sum / float(produced)));
    chunk.peakPreGain = peak;
    chunk.frameCount = produced;
    return chunk;
}

// One channel of float samples: the buffer itself when it already is one, else the loudest
// channel copied (and scaled from 16-bit) into the scratch buffer.
const float* CaptureBufferProcessor::monoSource(const AudioInputBuffer& buffer)
{
    const AudioStreamFormat& format = buffer.format;
    if (format.channelCount < 1 || buffer.frameCount <= 0 || !buffer.data) {
        return nullptr;
    }
    const bool isFloat = format.sampleFormat == AudioStreamFormat::SampleFormat::Float32;
    if (format.channelCount == 1 && isFloat) {
        return buffer.floatSamples();
    }
    if (buffer.frameCount > kScratchFrames) {
        m_lastOversizedFrames = buffer.frameCount;
        return nullptr;
    }
    const int channels = format.channelCount;
    const int channel = loudestChannel(buffer);
    if (isFloat) {
        const float* in = buffer.floatSamples();
        for (qsizetype frame = 0; frame < buffer.frameCount; ++frame) {
            m_scratch[frame] = in[frame * channels + channel];
        }
    } else {
        const qint16* in = buffer.int16Samples();
        for (qsizetype frame = 0; frame < buffer.frameCount; ++frame) {
            m_scratch[frame] = in[frame * channels + channel] * (1.0f / 32768.0f);
        }
    }
    return m_scratch.data();
}

int CaptureBufferProcessor::loudestChannel(const AudioInputBuffer& buffer)
{
    const int channels = buffer.format.channelCount;
    if (channels <= 1) {
        return 0;
    }
    if (buffer.format.sampleFormat == AudioStreamFormat::SampleFormat::Float32) {
        return loudestOf(buffer.floatSamples(), buffer.frameCount, channels,
                         [](float s) { return std::fabs(s); });
    }
    return loudestOf(buffer.int16Samples(), buffer.frameCount, channels,
                     [](qint16 s) { return std::abs(int(s)); });
}

void CaptureBufferProcessor::applyDigitalGain(qint16* samples, qsizetype count)
{
    for (qsizetype i = 0; i < count; ++i) {
        const float gained = std::clamp(samples[i] * kInputDigitalGain, -32768.0f, 32767.0f);
        samples[i] = static_cast<qint16>(gained);
    }
}

float CaptureBufferProcessor::levelFromRms(float rms)
{
    return std::min(1.0f, 15.0f * rms);
}

qsizetype CaptureBufferProcessor::outputCapacity(qsizetype inputFrames, int inputRate)
{
    const double ratio = double(kTargetSampleRate) / double(inputRate);
    return static_cast<qsizetype>(double(inputFrames) * ratio + 1.0);
}
