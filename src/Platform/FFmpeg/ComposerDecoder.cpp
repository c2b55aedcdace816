#include "Platform/FFmpeg/ComposerDecoder.h"

#include "Platform/FFmpeg/PrivateFile.h"

#include <QFile>

Result<std::unique_ptr<ComposerDecoder>, QString> ComposerDecoder::open(const QString& path, AVMediaType type)
{
    std::unique_ptr<ComposerDecoder> decoder(new ComposerDecoder());
    const QByteArray name = QFile::encodeName(path);
    int rc = avformat_open_input(&decoder->m_format, name.constData(), nullptr, nullptr);
    if (rc >= 0) {
        rc = avformat_find_stream_info(decoder->m_format, nullptr);
    }
    if (rc < 0) {
        return makeError(QStringLiteral("%1: %2").arg(path, ffmpegErrorText(rc)));
    }
    decoder->m_stream = av_find_best_stream(decoder->m_format, type, -1, -1, nullptr, 0);
    if (decoder->m_stream < 0) {
        return std::unique_ptr<ComposerDecoder>();
    }
    const AVStream* stream = decoder->stream();
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec) {
        return makeError(
            QStringLiteral("%1: no decoder for %2").arg(path, avcodec_get_name(stream->codecpar->codec_id)));
    }
    decoder->m_decoder = avcodec_alloc_context3(codec);
    rc = avcodec_parameters_to_context(decoder->m_decoder, stream->codecpar);
    if (rc >= 0) {
        decoder->m_decoder->pkt_timebase = stream->time_base;
        rc = avcodec_open2(decoder->m_decoder, codec, nullptr);
    }
    if (rc < 0) {
        return makeError(QStringLiteral("%1: %2").arg(path, ffmpegErrorText(rc)));
    }
    decoder->m_packet = av_packet_alloc();
    return decoder;
}

ComposerDecoder::~ComposerDecoder()
{
    av_packet_free(&m_packet);
    avcodec_free_context(&m_decoder);
    avformat_close_input(&m_format);
}

Result<bool, QString> ComposerDecoder::next(AVFrame* frame)
{
    while (true) {
        const int rc = avcodec_receive_frame(m_decoder, frame);
        if (rc == 0) {
            return true;
        }
        if (rc == AVERROR_EOF || (rc == AVERROR(EAGAIN) && m_drained)) {
            return false;
        }
        if (rc != AVERROR(EAGAIN)) {
            return makeError(ffmpegErrorText(rc));
        }
        const int read = av_read_frame(m_format, m_packet);
        if (read == AVERROR_EOF) {
            m_drained = true;
            avcodec_send_packet(m_decoder, nullptr);
            continue;
        }
        if (read < 0) {
            return makeError(ffmpegErrorText(read));
        }
        if (m_packet->stream_index == m_stream) {
            avcodec_send_packet(m_decoder, m_packet);
        }
        av_packet_unref(m_packet);
    }
}
