#include "Platform/FFmpeg/ComposerAudioReencodeLane.h"

#include "Platform/FFmpeg/ComposerEncoderPump.h"
#include "Platform/FFmpeg/PrivateFile.h"

extern "C" {
#include <libavutil/audio_fifo.h>
#include <libswresample/swresample.h>
}

namespace {

// The sample rates of real recordings; a part outside them is refused before resampling.
constexpr int kMinSourceRate = 1000;
constexpr int kMaxSourceRate = 384000;

} // namespace

Result<std::unique_ptr<ComposerAudioReencodeLane>, QString>
ComposerAudioReencodeLane::open(const std::vector<QString>& paths)
{
    std::unique_ptr<ComposerAudioReencodeLane> lane(new ComposerAudioReencodeLane());
    for (const QString& path : paths) {
        auto decoder = ComposerDecoder::open(path, AVMEDIA_TYPE_AUDIO);
        if (!decoder) {
            return makeError(decoder.error());
        }
        if (*decoder) {
            lane->m_parts.push_back(std::move(*decoder));
        }
    }
    if (lane->m_parts.empty()) {
        return makeError(QStringLiteral("no audio stream in any part"));
    }
    if (auto opened = lane->openEncoder(lane->m_parts.front()->codec()); !opened) {
        return makeError(opened.error());
    }
    return lane;
}

ComposerAudioReencodeLane::~ComposerAudioReencodeLane()
{
    avcodec_free_context(&m_encoder);
    avcodec_parameters_free(&m_parameters);
    swr_free(&m_resampler);
    if (m_fifo) {
        av_audio_fifo_free(m_fifo);
    }
    av_frame_free(&m_decoded);
    av_frame_free(&m_converted);
}

Result<void, QString> ComposerAudioReencodeLane::openEncoder(const AVCodecContext* first)
{
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!codec) {
        return makeError(QStringLiteral("no AAC encoder"));
    }
    m_encoder = avcodec_alloc_context3(codec);
    m_encoder->sample_rate = first->sample_rate;
    av_channel_layout_default(&m_encoder->ch_layout, std::clamp(first->ch_layout.nb_channels, 1, 2));
    m_encoder->sample_fmt = AV_SAMPLE_FMT_FLTP;
    m_encoder->bit_rate = kAudioReencodeBitRate;
    m_encoder->time_base = AVRational{1, first->sample_rate};
    m_encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (const int rc = avcodec_open2(m_encoder, codec, nullptr); rc < 0) {
        return makeError(ffmpegErrorText(rc));
    }
    m_parameters = avcodec_parameters_alloc();
    avcodec_parameters_from_context(m_parameters, m_encoder);
    m_fifo =
        av_audio_fifo_alloc(m_encoder->sample_fmt, m_encoder->ch_layout.nb_channels, m_encoder->frame_size);
    m_decoded = av_frame_alloc();
    m_converted = av_frame_alloc();
    return {};
}

qint64 ComposerAudioReencodeLane::expectedLengthUs() const
{
    qint64 length = 0;
    for (const auto& part : m_parts) {
        length += part->durationUs();
    }
    return length;
}

Result<bool, QString> ComposerAudioReencodeLane::next(AVPacket* packet)
{
    return receiveEncodedPacket(m_encoder, packet, [this] { return feed(); });
}

// Sends the encoder one frame of samples, the shorter last one, or the end.
Result<void, QString> ComposerAudioReencodeLane::feed()
{
    if (auto filled = fill(); !filled) {
        return filled;
    }
    const int waiting = av_audio_fifo_size(m_fifo);
    if (waiting > 0) {
        return sendSamples(std::min(waiting, m_encoder->frame_size));
    }
    if (!m_flushed) {
        m_flushed = true;
        avcodec_send_frame(m_encoder, nullptr);
    }
    return {};
}

// Decodes until a whole frame of samples waits, or every part is done.
Result<void, QString> ComposerAudioReencodeLane::fill()
{
    while (av_audio_fifo_size(m_fifo) < m_encoder->frame_size && m_current < m_parts.size()) {
        auto decoded = m_parts[m_current]->next(m_decoded);
        if (!decoded) {
            return makeError(decoded.error());
        }
        if (*decoded) {
            auto converted = convert(m_decoded);
            av_frame_unref(m_decoded);
            if (!converted) {
                return converted;
            }
            continue;
        }
        if (auto drained = convert(nullptr); !drained) {
            return drained;
        }
        swr_free(&m_resampler);
        ++m_current;
    }
    return {};
}

// Converts one decoded frame (none: what the converter still holds) into the waiting samples.
Result<void, QString> ComposerAudioReencodeLane::convert(const AVFrame* frame)
{
    if (!m_resampler) {
        if (!frame) {
            return {};
        }
        // A rate no recording has (a damaged or hostile file) would make the resampler build a
        // filter for minutes.
        if (frame->sample_rate < kMinSourceRate || frame->sample_rate > kMaxSourceRate) {
            return makeError(QStringLiteral("the audio of a part has no usable sample rate"));
        }
        // Only read, though the declaration of this FFmpeg version does not say so.
        AVChannelLayout source = frame->ch_layout;
        const int rc = swr_alloc_set_opts2(&m_resampler, &m_encoder->ch_layout, m_encoder->sample_fmt,
                                           m_encoder->sample_rate, &source, AVSampleFormat(frame->format),
                                           frame->sample_rate, 0, nullptr);
        if (rc < 0 || swr_init(m_resampler) < 0) {
            return makeError(QStringLiteral("cannot convert the audio of a part"));
        }
    }
    av_frame_unref(m_converted);
    av_channel_layout_copy(&m_converted->ch_layout, &m_encoder->ch_layout);
    m_converted->format = m_encoder->sample_fmt;
    m_converted->sample_rate = m_encoder->sample_rate;
    if (const int rc = swr_convert_frame(m_resampler, m_converted, frame); rc < 0) {
        return makeError(ffmpegErrorText(rc));
    }
    if (m_converted->nb_samples > 0 &&
        av_audio_fifo_write(m_fifo, reinterpret_cast<void**>(m_converted->extended_data),
                            m_converted->nb_samples) < m_converted->nb_samples) {
        return makeError(QStringLiteral("no memory for audio samples"));
    }
    return {};
}

Result<void, QString> ComposerAudioReencodeLane::sendSamples(int count)
{
    AVFrame* frame = av_frame_alloc();
    frame->nb_samples = count;
    frame->format = m_encoder->sample_fmt;
    frame->sample_rate = m_encoder->sample_rate;
    av_channel_layout_copy(&frame->ch_layout, &m_encoder->ch_layout);
    int rc = av_frame_get_buffer(frame, 0);
    if (rc >= 0) {
        av_audio_fifo_read(m_fifo, reinterpret_cast<void**>(frame->data), count);
        frame->pts = m_samplesSent;
        m_samplesSent += count;
        rc = avcodec_send_frame(m_encoder, frame);
    }
    av_frame_free(&frame);
    if (rc < 0) {
        return makeError(ffmpegErrorText(rc));
    }
    return {};
}
