#include "Services/Recording/CaptureBufferProcessor.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace {

// The loudest channel is found in one pass over the interleaved samples, kLanes samples at a time:
// when the channel count divides kLanes, lane j of every block holds channel j % channels, so each
// lane keeps its own maximum and the lanes of one channel are joined at the end. The lanes are
// independent, so the compiler turns a block into a few vector instructions.
constexpr int kLanes = 16;
constexpr int kMaxScannedChannels = 8;

// Float magnitudes: the larger of two, a NaN counting as silence (it never wins the comparison).
float louderFloat(float peak, float sample)
{
    const float magnitude = std::fabs(sample);
    return peak < magnitude ? magnitude : peak;
}

int louderInt16(int peak, qint16 sample)
{
    return std::max(peak, std::abs(int(sample)));
}

std::array<float, kLanes> floatLanePeaks(const float* samples, qsizetype count)
{
    std::array<float, kLanes> lanes{};
    qsizetype i = 0;
    for (; i + kLanes <= count; i += kLanes) {
        for (int lane = 0; lane < kLanes; ++lane) {
            lanes[lane] = louderFloat(lanes[lane], samples[i + lane]);
        }
    }
    for (int lane = 0; i + lane < count; ++lane) {
        lanes[lane] = louderFloat(lanes[lane], samples[i + lane]);
    }
    return lanes;
}

// 16-bit magnitudes from each lane's largest and smallest sample: the vector units have 16-bit
// maxima and minima but no 16-bit magnitude, which -32768 would not fit.
std::array<int, kLanes> int16LanePeaks(const qint16* samples, qsizetype count)
{
    std::array<qint16, kLanes> highest{};
    std::array<qint16, kLanes> lowest{};
    qsizetype i = 0;
    for (; i + kLanes <= count; i += kLanes) {
        for (int lane = 0; lane < kLanes; ++lane) {
            highest[lane] = std::max(highest[lane], samples[i + lane]);
            lowest[lane] = std::min(lowest[lane], samples[i + lane]);
        }
    }
    std::array<int, kLanes> lanes{};
    for (int lane = 0; lane < kLanes; ++lane) {
        lanes[lane] = std::max(int(highest[lane]), -int(lowest[lane]));
    }
    for (int lane = 0; i + lane < count; ++lane) {
        lanes[lane] = louderInt16(lanes[lane], samples[i + lane]);
    }
    return lanes;
}

// The channel with the largest magnitude; the lower one on a tie. A channel count that kLanes is
// no multiple of (3, 5...) is scanned frame by frame.
template <typename Sample, typename Peak, typename LanePeaks, typename Louder>
int loudestOf(const Sample* samples, qsizetype frames, int channels, LanePeaks lanePeaks, Louder louder)
{
    std::vector<Peak> wide;
    std::array<Peak, kMaxScannedChannels> few{};
    Peak* peaks = few.data();
    if (channels > kMaxScannedChannels) {
        wide.assign(std::size_t(channels), Peak{});
        peaks = wide.data();
    }
    if (kLanes % channels == 0) {
        // Halving the lanes keeps lane j on channel j % channels: the channel count is a power of
        // two no larger than the width.
        std::array<Peak, kLanes> lanes = lanePeaks(samples, frames * channels);
        for (int width = kLanes / 2; width >= channels; width /= 2) {
            for (int lane = 0; lane < width; ++lane) {
                lanes[lane] = std::max(lanes[lane], lanes[lane + width]);
            }
        }
        std::copy(lanes.begin(), lanes.begin() + channels, peaks);
    } else {
        for (qsizetype frame = 0; frame < frames; ++frame) {
            for (int channel = 0; channel < channels; ++channel) {
                peaks[channel] = louder(peaks[channel], samples[frame * channels + channel]);
            }
        }
    }
    // max_element keeps the first of equal peaks.
    return int(std::max_element(peaks, peaks + channels) - peaks);
}

// One channel of the interleaved samples as float. With the channel count known to the compiler
// the stride is a constant and the copy runs on vectors.
template <int Channels, typename Sample, typename Convert>
void copyChannelOf(const Sample* in, qsizetype frames, float* out, Convert convert)
{
    for (qsizetype frame = 0; frame < frames; ++frame) {
        out[frame] = convert(in[frame * Channels]);
    }
}

template <typename Sample, typename Convert>
void copyChannel(const Sample* in, qsizetype frames, int channels, float* out, Convert convert)
{
    switch (channels) {
    case 2:
        copyChannelOf<2>(in, frames, out, convert);
        return;
    case 4:
        copyChannelOf<4>(in, frames, out, convert);
        return;
    default:
        for (qsizetype frame = 0; frame < frames; ++frame) {
            out[frame] = convert(in[frame * channels]);
        }
    }
}

// Peak and sum of squares before the gain, then the gain. Each is its own pass over the samples:
// so each loop runs on vectors (the samples of a chunk stay in the first-level cache).
struct Measured
{
    int peak = 0;
    qint64 squares = 0;
};

Measured measureAndGain(qint16* samples, qsizetype count)
{
    // The peak is the larger of the largest sample and minus the smallest.
    qint16 highest = 0;
    qint16 lowest = 0;
    for (qsizetype i = 0; i < count; ++i) {
        highest = std::max(highest, samples[i]);
        lowest = std::min(lowest, samples[i]);
    }
    // The squares of 16-bit samples add up exactly in 64 bits, in any order the compiler likes;
    // two of them are at most 2^31, so each pair is summed in 32 unsigned bits first, which the
    // vector units do in one instruction.
    const auto square = [](qint16 sample) { return quint32(int(sample) * int(sample)); };
    quint64 squares = 0;
    qsizetype i = 0;
    for (; i + 2 <= count; i += 2) {
        squares += square(samples[i]) + square(samples[i + 1]);
    }
    if (i < count) {
        squares += square(samples[i]);
    }
    CaptureBufferProcessor::applyDigitalGain(samples, count);
    return Measured{std::max(int(highest), -int(lowest)), qint64(squares)};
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
        copyChannel(buffer.floatSamples() + channel, buffer.frameCount, channels, m_scratch.data(),
                    [](float sample) { return sample; });
    } else {
        copyChannel(buffer.int16Samples() + channel, buffer.frameCount, channels, m_scratch.data(),
                    [](qint16 sample) { return sample * (1.0f / 32768.0f); });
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
        return loudestOf<float, float>(buffer.floatSamples(), buffer.frameCount, channels, floatLanePeaks,
                                       louderFloat);
    }
    return loudestOf<qint16, int>(buffer.int16Samples(), buffer.frameCount, channels, int16LanePeaks,
                                  louderInt16);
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
