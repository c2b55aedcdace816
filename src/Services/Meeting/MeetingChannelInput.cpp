/*
 * Turns device buffers of one fixed format into 16 kHz mono float samples and hands them between
 * two threads. The capture side goes through handle() and convert() into the ring, the mixing side
 * empties it with take(). Running totals of pushed and consumed samples let a discard requested on
 * another thread be carried out by the consumer, so that only the mixing thread removes samples
 * from the ring.
 */
#include "Services/Meeting/MeetingChannelInput.h"

#include "Packages/Swresample/Swresample.h"

#include <cmath>

std::unique_ptr<MeetingChannelInput> MeetingChannelInput::create(const AudioStreamFormat& format)
{
    if (!format.isUsable()) {
        return nullptr;
    }
    // Both layouts are mono because convert() picks the first channel itself; the converter only
    // changes the rate.
    SwrContext* converter = nullptr;
    AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
    if (Swresample::allocSetOpts2(&converter, &mono, AV_SAMPLE_FMT_FLT, kOutputRate, &mono, AV_SAMPLE_FMT_FLT,
                                  format.sampleRate) < 0 ||
        Swresample::init(converter) < 0) {
        Swresample::release(&converter);
        return nullptr;
    }
    return std::unique_ptr<MeetingChannelInput>(new MeetingChannelInput(converter, format));
}

MeetingChannelInput::MeetingChannelInput(SwrContext* converter, AudioStreamFormat format)
    : m_converter(converter), m_format(format), m_mono(std::size_t(kScratchFrames)),
      m_output(std::size_t(outputCapacity(kScratchFrames, format.sampleRate))), m_ring(kRingSamples)
{}

MeetingChannelInput::~MeetingChannelInput()
{
    Swresample::release(&m_converter);
}

qsizetype MeetingChannelInput::outputCapacity(qsizetype frames, int rate)
{
    // The 32 extra samples leave room for rounding and for output the converter held back earlier.
    // A full scratch block at 48000 Hz gives 16384 / 3 = 5461, plus 32 = 5493.
    return qsizetype(double(frames) * (double(kOutputRate) / double(rate))) + 32;
}

void MeetingChannelInput::handle(const AudioInputBuffer& buffer)
{
    // The converter and the stride were set up for m_format, so a buffer in another format would
    // be misread and is skipped.
    if (m_paused.load() || buffer.frameCount <= 0 || buffer.format != m_format) {
        return;
    }
    // m_mono holds kScratchFrames, so a longer buffer is cut up: 40000 frames become 16384, 16384
    // and 7232.
    for (qsizetype first = 0; first < buffer.frameCount; first += kScratchFrames) {
        convert(buffer, first, std::min(kScratchFrames, buffer.frameCount - first));
    }
}

// The first channel of frames [first, first + count) as float, resampled into the ring.
void MeetingChannelInput::convert(const AudioInputBuffer& buffer, qsizetype first, qsizetype count)
{
    // Samples are interleaved, so the stride steps over the other channels: with two channels,
    // indices 0, 2, 4 and so on are read.
    const int stride = m_format.channelCount;
    if (m_format.sampleFormat == AudioStreamFormat::SampleFormat::Float32) {
        const float* source = buffer.floatSamples() + first * stride;
        for (qsizetype i = 0; i < count; ++i) {
            m_mono[std::size_t(i)] = source[i * stride];
        }
    } else {
        const qint16* source = buffer.int16Samples() + first * stride;
        for (qsizetype i = 0; i < count; ++i) {
            m_mono[std::size_t(i)] = float(source[i * stride]) / 32768.0f;
        }
    }
    const auto* input = reinterpret_cast<const uint8_t*>(m_mono.data());
    auto* output = reinterpret_cast<uint8_t*>(m_output.data());
    const int converted = Swresample::convert(m_converter, &output, int(m_output.size()), &input, int(count));
    // Zero means the converter has kept the input for a later call, a negative value that it
    // failed; neither leaves samples to queue.
    if (converted <= 0) {
        return;
    }
    // A separate load and store suffice because convert() is the only writer of the peak.
    float peak = m_peak.load();
    for (int i = 0; i < converted; ++i) {
        peak = std::max(peak, std::fabs(m_output[std::size_t(i)]));
    }
    m_peak.store(peak);
    if (!m_ring.push(m_output.data(), std::size_t(converted))) {
        // Refused samples stay out of m_pushed, which must count only what take() can later
        // consume or discard.
        m_dropped.fetch_add(converted);
        return;
    }
    m_pushed.fetch_add(converted);
}

qsizetype MeetingChannelInput::take(float* out, qsizetype capacity)
{
    // With 5000 samples pushed, 2000 consumed and a discard mark at 5000, 3000 are dropped and
    // later arrivals stay. Once consumption has passed the mark the difference is zero or negative
    // and nothing is dropped.
    const qint64 discard = std::min<qint64>(m_discardBefore.load() - m_consumed, qint64(m_ring.size()));
    if (discard > 0 && m_ring.drop(std::size_t(discard))) {
        m_consumed += discard;
    }
    const auto count = std::min<std::size_t>(m_ring.size(), std::size_t(capacity));
    if (count == 0 || !m_ring.pop(out, count)) {
        return 0;
    }
    m_consumed += qint64(count);
    return qsizetype(count);
}
