#include "Services/Recording/CaptureBufferProcessor.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdlib>

namespace {

// The largest magnitude of every channel in one pass over the interleaved samples, frame after
// frame, so the loads stay sequential. Float magnitudes are compared as the bits of their absolute
// values, which order like the values themselves for every non-NaN float; a NaN counts as silence,
// as it never wins a float comparison either. Integer maxima let the compiler vectorise the loop.
constexpr int kMaxScannedChannels = 8;

quint32 floatMagnitude(float sample)
{
    const quint32 bits = std::bit_cast<quint32>(sample) & 0x7fffffffu;
    return bits > 0x7f800000u ? 0u : bits;
}

quint32 int16Magnitude(qint16 sample)
{
    return quint32(std::abs(int(sample)));
}

template <int Channels, typename Sample, typename Magnitude>
void scanPeaks(const Sample* samples, qsizetype frames, quint32* peaks, Magnitude magnitude)
{
    std::array<quint32, Channels> local{};
    for (qsizetype frame = 0; frame < frames; ++frame) {
        for (int channel = 0; channel < Channels; ++channel) {
            local[channel] = std::max(local[channel], magnitude(samples[frame * Channels + channel]));
        }
    }
    std::copy(local.begin(), local.end(), peaks);
}

template <typename Sample, typename Magnitude>
void scanPeaksAny(const Sample* samples, qsizetype frames, int channels, quint32* peaks, Magnitude magnitude)
{
    for (qsizetype frame = 0; frame < frames; ++frame) {
        for (int channel = 0; channel < channels; ++channel) {
            peaks[channel] = std::max(peaks[channel], magnitude(samples[frame * channels + channel]));
        }
    }
}

template <typename Sample, typename Magnitude>
int loudestOf(const Sample* samples, qsizetype frames, int channels, Magnitude magnitude)
{
    if (channels > kMaxScannedChannels) {
        std::vector<quint32> peaks(std::size_t(channels), 0);
        scanPeaksAny(samples, frames, channels, peaks.data(), magnitude);
        return int(std::max_element(peaks.begin(), peaks.end()) - peaks.begin());
    }
    std::array<quint32, kMaxScannedChannels> peaks{};
    switch (channels) {
    case 2:
        scanPeaks<2>(samples, frames, peaks.data(), magnitude);
        break;
    case 4:
        scanPeaks<4>(samples, frames, peaks.data(), magnitude);
        break;
    default:
        scanPeaksAny(samples, frames, channels, peaks.data(), magnitude);
        break;
    }
    // max_element keeps the first of equal peaks: the lower channel on a tie.
    return int(std::max_element(peaks.begin(), peaks.begin() + channels) - peaks.begin());
}

// Peak and sum of squares before the gain, and the gain itself, in one pass over the samples.
struct Measured
{
    int peak = 0;
    qint64 squares = 0;
};

Measured measureAndGain(qint16* samples, qsizetype count)
{
    // The squares of 16-bit samples add up exactly in 64 bits, in any order the compiler likes.
    Measured measured;
    for (qsizetype i = 0; i < count; ++i) {
        const int sample = samples[i];
        measured.peak = std::max(measured.peak, std::abs(sample));
        measured.squares += sample * sample;
        samples[i] = CaptureBufferProcessor::gained(qint16(sample));
    }
    return measured;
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
    const Measured measured = measureAndGain(samples, produced);
    const auto sum = float(double(measured.squares) / (32768.0 * 32768.0));

    Chunk chunk;
    chunk.pcm = QByteArray::fromRawData(reinterpret_cast<const char*>(samples), produced * 2);
    chunk.level = levelFromRms(std::sqrt(sum / float(produced)));
    chunk.peakPreGain = measured.peak;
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
        return loudestOf(buffer.floatSamples(), buffer.frameCount, channels, floatMagnitude);
    }
    return loudestOf(buffer.int16Samples(), buffer.frameCount, channels, int16Magnitude);
}

void CaptureBufferProcessor::applyDigitalGain(qint16* samples, qsizetype count)
{
    for (qsizetype i = 0; i < count; ++i) {
        samples[i] = gained(samples[i]);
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
