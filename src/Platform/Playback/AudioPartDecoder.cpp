/*
 * Opens the audio stream of a file or address with FFmpeg, decodes it and resamples it to
 * interleaved float frames, cut or padded to an exact count. start() opens the input, looks for
 * priming, prepares codec and resampler and seeks; read() then empties m_pending and calls
 * decodeMore() for more, which hands decoded frames to take(). m_position is the next frame the
 * caller gets and m_decodedUntil the end of what the resampler has produced, both in playback
 * frames from the part's start, and take() compares them to decide what to drop. measure() needs
 * just the opening steps.
 */
#include "Platform/Playback/AudioPartDecoder.h"

#include "Platform/MediaSourcePolicy.h"

#include <QFile>

#include <algorithm>
#include <cmath>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

namespace {

// The sample rates of real recordings; a part outside them is refused before resampling.
constexpr int kMinSourceRate = 1000;
constexpr int kMaxSourceRate = 384000;

// Decoding starts this far before the asked position, so the codec's overlap is rebuilt first.
constexpr double kDecoderPreRoll = 0.2;

// AAC encoders put this many samples of priming before the audio; files that say nothing about it
// (no edit list, hence no samples to skip on the first packet) still hold it.
constexpr int kAacPrimingSamples = 1024;

QByteArray mediaLocation(const QUrl& url)
{
    return url.isLocalFile() ? QFile::encodeName(url.toLocalFile()) : url.toEncoded();
}

} // namespace

std::unique_ptr<AudioPartDecoder> AudioPartDecoder::open(const QUrl& url, double length, double from)
{
    std::unique_ptr<AudioPartDecoder> decoder(new AudioPartDecoder);
    // When start() fails halfway, the decoder goes out of scope here and its destructor releases
    // what had been made so far.
    if (!decoder->start(url, length, from)) {
        return nullptr;
    }
    return decoder;
}

AudioPartDecoder::~AudioPartDecoder()
{
    // These calls accept null pointers, so a decoder that stopped partway, or the one in measure()
    // that never gets a codec, frame or resampler, can be released the same way.
    av_packet_free(&m_packet);
    av_frame_free(&m_frame);
    swr_free(&m_resampler);
    avcodec_free_context(&m_codec);
    avformat_close_input(&m_format);
}

std::optional<double> AudioPartDecoder::measure(const QUrl& url)
{
    AudioPartDecoder decoder;
    if (!decoder.openInput(url) || !decoder.readPriming()) {
        return std::nullopt;
    }
    const AVStream* stream = decoder.m_format->streams[decoder.m_stream];
    double length = 0;
    // The stream's own duration, in its time base, goes before the container's, which is in units
    // of AV_TIME_BASE.
    if (stream->duration != AV_NOPTS_VALUE) {
        length = double(stream->duration) * av_q2d(stream->time_base);
    } else if (decoder.m_format->duration != AV_NOPTS_VALUE) {
        length = double(decoder.m_format->duration) / AV_TIME_BASE;
    } else {
        return std::nullopt;
    }
    if (!std::isfinite(length)) {
        return std::nullopt;
    }
    // An AAC stream of 442368 ticks at 1/44100 s lasts 10.0310 s; with 1024 samples of unmarked
    // priming (0.0232 s) taken off, the part measures 10.0078 s.
    return std::max(0.0, length - decoder.m_priming);
}

bool AudioPartDecoder::openInput(const QUrl& url)
{
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", MediaSourcePolicy::kProtocolWhitelist, 0);
    const QByteArray location = mediaLocation(url);
    const int opened = avformat_open_input(&m_format, location.constData(), nullptr, &options);
    // The open call leaves the options it did not use in the dictionary, so it is freed whether or
    // not the open succeeded.
    av_dict_free(&options);
    if (opened < 0 || avformat_find_stream_info(m_format, nullptr) < 0) {
        return false;
    }
    m_stream = av_find_best_stream(m_format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    m_packet = av_packet_alloc();
    return m_stream >= 0;
}

bool AudioPartDecoder::readPriming()
{
    while (av_read_frame(m_format, m_packet) >= 0) {
        if (m_packet->stream_index != m_stream) {
            av_packet_unref(m_packet);
            continue;
        }
        const AVCodecParameters* parameters = m_format->streams[m_stream]->codecpar;
        // A skip note on the packet, padding in the codec parameters or a first timestamp other
        // than 0 (a missing one included) counts as marked, and m_priming then stays 0.
        const bool marked = av_packet_get_side_data(m_packet, AV_PKT_DATA_SKIP_SAMPLES, nullptr) != nullptr ||
                            parameters->initial_padding > 0 || m_packet->pts != 0;
        if (parameters->codec_id == AV_CODEC_ID_AAC && !marked && parameters->sample_rate > 0) {
            m_priming = double(kAacPrimingSamples) / parameters->sample_rate;
        }
        // Reading the packet has moved the input past it, so it stays in m_packet for decodeMore()
        // to use first; otherwise the stream's first sound would be lost.
        m_holdsFirstPacket = true;
        return true;
    }
    // A stream without a single packet still counts as opened; read() then fills its length with
    // silence.
    return true;
}

// The resampler from what the decoder gives to the playback format. A rate no recording has (a
// damaged or hostile file) would make it build a filter for minutes; such audio is refused.
bool AudioPartDecoder::configureResampler(const AVChannelLayout& layout, int format, int rate)
{
    swr_free(&m_resampler);
    if (rate < kMinSourceRate || rate > kMaxSourceRate || layout.nb_channels <= 0) {
        return false;
    }
    AVChannelLayout stereo;
    av_channel_layout_default(&stereo, PlaybackFormat::kChannels);
    // Only read, though the declaration of this FFmpeg version does not say so.
    AVChannelLayout source = layout;
    // AV_SAMPLE_FMT_FLT is the interleaved float format, which is why take() can pass a single
    // output plane.
    const int configured =
        swr_alloc_set_opts2(&m_resampler, &stereo, AV_SAMPLE_FMT_FLT, PlaybackFormat::kSampleRate, &source,
                            AVSampleFormat(format), rate, 0, nullptr);
    if (configured < 0 || swr_init(m_resampler) < 0) {
        swr_free(&m_resampler);
        return false;
    }
    m_sourceRate = rate;
    m_sourceFormat = format;
    m_sourceChannels = layout.nb_channels;
    return true;
}

bool AudioPartDecoder::start(const QUrl& url, double length, double from)
{
    m_lengthFrames = std::llround(std::max(0.0, length) * PlaybackFormat::kSampleRate);
    // A start beyond the length is clamped to it, so atEnd() holds at once and read() delivers
    // nothing.
    m_position = std::clamp<qint64>(std::llround(from * PlaybackFormat::kSampleRate), 0, m_lengthFrames);
    if (!openInput(url) || !readPriming()) {
        return false;
    }
    const AVCodec* codec = avcodec_find_decoder(m_format->streams[m_stream]->codecpar->codec_id);
    if (!codec) {
        return false;
    }
    m_codec = avcodec_alloc_context3(codec);
    if (avcodec_parameters_to_context(m_codec, m_format->streams[m_stream]->codecpar) < 0 ||
        avcodec_open2(m_codec, codec, nullptr) < 0) {
        return false;
    }
    if (!configureResampler(m_codec->ch_layout, m_codec->sample_fmt, m_codec->sample_rate)) {
        return false;
    }
    m_frame = av_frame_alloc();
    const double seekTo = double(m_position) / PlaybackFormat::kSampleRate - kDecoderPreRoll;
    if (seekTo > 0) {
        const AVRational base = m_format->streams[m_stream]->time_base;
        // Stream timestamps include the priming, so it is added back. For a start at 10 s in 44100
        // Hz AAC with unmarked priming, seekTo is 9.8 s and the target is about tick 433204
        // (432180 + 1024).
        const auto timestamp = std::int64_t((seekTo + m_priming) * base.den / base.num);
        // The held packet belongs to the stream's beginning. Kept across the seek, it would be
        // decoded first and take() would place the whole stream by its timestamp.
        av_packet_unref(m_packet);
        m_holdsFirstPacket = false;
        av_seek_frame(m_format, m_stream, timestamp, AVSEEK_FLAG_BACKWARD);
    }
    return true;
}

int AudioPartDecoder::read(std::vector<float>& out, int frames)
{
    int delivered = 0;
    while (delivered < frames && !atEnd()) {
        if (m_pendingOffset >= m_pending.size()) {
            m_pending.clear();
            m_pendingOffset = 0;
            // No more sound can be had here. If 4096 frames are asked for and 1000 are left in the
            // part, 1000 silent frames go out, m_position reaches the length and the loop ends
            // with 1000 delivered.
            if (!decodeMore()) {
                // The part decoded short of its length: silence keeps the parts after it in place.
                const auto silent = std::min<qint64>(frames - delivered, m_lengthFrames - m_position);
                out.insert(out.end(), std::size_t(silent) * PlaybackFormat::kChannels, 0.0f);
                m_position += silent;
                delivered += int(silent);
                continue;
            }
            continue;
        }
        // m_pending and its offset count single floats, while waiting, count and m_position count
        // frames of kChannels floats. The smallest of the three limits stays within the buffer,
        // the request and the part.
        const auto waiting = qint64(m_pending.size() - m_pendingOffset) / PlaybackFormat::kChannels;
        const auto count = std::min<qint64>({waiting, frames - delivered, m_lengthFrames - m_position});
        const auto begin = m_pending.begin() + std::ptrdiff_t(m_pendingOffset);
        out.insert(out.end(), begin, begin + std::ptrdiff_t(count * PlaybackFormat::kChannels));
        m_pendingOffset += std::size_t(count * PlaybackFormat::kChannels);
        m_position += count;
        delivered += int(count);
    }
    return delivered;
}

bool AudioPartDecoder::decodeMore()
{
    while (m_pending.empty()) {
        // One packet can give several frames or none, so the codec is emptied before it gets
        // another. The loop also runs on past frames that take() drops whole, as it does for the
        // pre-roll.
        const int received = avcodec_receive_frame(m_codec, m_frame);
        if (received == 0) {
            take(m_frame);
            av_frame_unref(m_frame);
            continue;
        }
        // EAGAIN asks for another packet; any other result, or EAGAIN once the input has ended,
        // stops the decoding.
        if (received != AVERROR(EAGAIN) || m_inputDone) {
            return !m_pending.empty();
        }
        const int status = m_holdsFirstPacket ? 0 : av_read_frame(m_format, m_packet);
        m_holdsFirstPacket = false;
        if (status < 0) {
            m_inputDone = true;
            // The null packet starts draining: frames the codec still holds back come out of the
            // next receive calls before it reports its end.
            avcodec_send_packet(m_codec, nullptr);
            continue;
        }
        if (m_packet->stream_index == m_stream) {
            avcodec_send_packet(m_codec, m_packet);
        }
        av_packet_unref(m_packet);
    }
    return true;
}

void AudioPartDecoder::take(const AVFrame* frame)
{
    const AVRational base = m_format->streams[m_stream]->time_base;
    if (!m_placed) {
        // The first frame places the stream; later frames follow it sample by sample.
        const auto stamp = frame->best_effort_timestamp;
        // The position is the timestamp less the priming: stamp 2048 at 1/44100 s with 1024
        // samples of priming puts the frame 1024/44100 s, or 0.0232 s, into the part.
        m_decodedUntil = stamp == AV_NOPTS_VALUE
                             ? 0
                             : av_rescale_q(stamp, base, AVRational{1, PlaybackFormat::kSampleRate}) -
                                   std::llround(m_priming * PlaybackFormat::kSampleRate);
        m_placed = true;
    }
    // A stream may change its rate, sample format or channels from one frame to the next: the
    // resampler follows, and a frame it cannot take is dropped.
    const bool sameSource = frame->sample_rate == m_sourceRate && frame->format == m_sourceFormat &&
                            frame->ch_layout.nb_channels == m_sourceChannels;
    if (!sameSource && !configureResampler(frame->ch_layout, frame->format, frame->sample_rate)) {
        return;
    }
    // This is an upper bound that includes samples the resampler still holds; made is the real
    // count and can be smaller.
    const int capacity = swr_get_out_samples(m_resampler, frame->nb_samples);
    std::vector<float> converted(std::size_t(std::max(capacity, 0)) * PlaybackFormat::kChannels);
    auto* target = reinterpret_cast<uint8_t*>(converted.data());
    const int made = swr_convert(m_resampler, &target, capacity,
                                 const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
    if (made <= 0) {
        return;
    }
    const qint64 first = m_decodedUntil;
    // Counting the frames produced, not those put in, keeps the place exact while the resampler
    // holds some back.
    m_decodedUntil += made;
    if (first > m_position) {
        // A hole in the stream's timestamps: silence up to where the frame belongs.
        m_pending.insert(m_pending.end(), std::size_t(first - m_position) * PlaybackFormat::kChannels, 0.0f);
    }
    // With m_position at 48000 and a frame of 1024 starting at 47000, 1000 are skipped and 24
    // kept. A frame that ends before m_position is skipped whole, leaving m_pending empty unless
    // silence was added.
    const qint64 skip = std::clamp<qint64>(m_position - first, 0, made);
    m_pending.insert(m_pending.end(), converted.begin() + std::ptrdiff_t(skip * PlaybackFormat::kChannels),
                     converted.begin() + std::ptrdiff_t(made) * PlaybackFormat::kChannels);
}
