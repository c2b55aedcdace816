#include "Platform/FFmpeg/AacFileWriter.h"

#include "Platform/FFmpeg/EncodedOutput.h"
#include "Platform/FFmpeg/PrivateFile.h"

#include <QFile>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

Result<std::unique_ptr<AudioFileWriter>, QString> AacFileWriter::create(const QString& path, int sampleRate,
                                                                        int bitRate)
{
    std::unique_ptr<AacFileWriter> writer(new AacFileWriter);
    if (auto opened = writer->open(path, sampleRate, bitRate); !opened) {
        return makeError(opened.error());
    }
    return std::unique_ptr<AudioFileWriter>(std::move(writer));
}

AacFileWriter::~AacFileWriter()
{
    close();
}

Result<void, QString> AacFileWriter::open(const QString& path, int sampleRate, int bitRate)
{
    if (auto created = createPrivateFile(path); !created) {
        return makeError(created.error());
    }
    const QByteArray name = QFile::encodeName(path);
    int status = avformat_alloc_output_context2(&m_format, nullptr, "ipod", name.constData());
    const AVCodec* encoder = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (status < 0 || !encoder) {
        return makeError(status < 0 ? ffmpegErrorText(status) : QStringLiteral("no AAC encoder"));
    }
    m_codec = avcodec_alloc_context3(encoder);
    m_codec->sample_fmt = AV_SAMPLE_FMT_FLTP;
    m_codec->sample_rate = sampleRate;
    m_codec->bit_rate = bitRate;
    m_codec->time_base = AVRational{1, sampleRate};
    av_channel_layout_default(&m_codec->ch_layout, 1);
    if (auto opened = openEncodedOutput(m_format, m_codec, encoder, name); !opened) {
        return opened;
    }
    AVDictionary* options = nullptr;
    av_dict_set(&options, "movflags", "empty_moov+default_base_moof", 0);
    av_dict_set(&options, "frag_duration", "1000000", 0);
    status = avformat_write_header(m_format, &options);
    av_dict_free(&options);
    if (status < 0) {
        return makeError(ffmpegErrorText(status));
    }
    m_fifo = av_audio_fifo_alloc(AV_SAMPLE_FMT_FLTP, 1, m_codec->frame_size * 4);
    m_frame = av_frame_alloc();
    m_packet = av_packet_alloc();
    m_frame->format = AV_SAMPLE_FMT_FLTP;
    m_frame->sample_rate = sampleRate;
    m_frame->nb_samples = m_codec->frame_size;
    av_channel_layout_default(&m_frame->ch_layout, 1);
    if ((status = av_frame_get_buffer(m_frame, 0)) < 0) {
        return makeError(ffmpegErrorText(status));
    }
    return {};
}

Result<void, QString> AacFileWriter::write(const float* samples, qsizetype count)
{
    if (!m_format || m_failed) {
        return makeError(QStringLiteral("file closed"));
    }
    void* planes[1] = {const_cast<float*>(samples)};
    if (av_audio_fifo_write(m_fifo, planes, int(count)) < count) {
        return makeError(QStringLiteral("out of memory"));
    }
    return encodeWaiting(false);
}

// Encodes the whole frames waiting in the FIFO, and with `all` also the last, shorter one.
Result<void, QString> AacFileWriter::encodeWaiting(bool all)
{
    const int frameSize = m_codec->frame_size;
    while (av_audio_fifo_size(m_fifo) >= frameSize || (all && av_audio_fifo_size(m_fifo) > 0)) {
        if (const int status = av_frame_make_writable(m_frame); status < 0) {
            return makeError(ffmpegErrorText(status));
        }
        m_frame->nb_samples = std::min(frameSize, av_audio_fifo_size(m_fifo));
        av_audio_fifo_read(m_fifo, reinterpret_cast<void**>(m_frame->data), m_frame->nb_samples);
        m_frame->pts = m_nextPts;
        m_nextPts += m_frame->nb_samples;
        if (auto sent = send(m_frame); !sent) {
            return sent;
        }
    }
    return {};
}

// Hands one frame (null: the end) to the encoder and writes every packet it gives back.
Result<void, QString> AacFileWriter::send(AVFrame* frame)
{
    int status = avcodec_send_frame(m_codec, frame);
    while (status >= 0) {
        status = avcodec_receive_packet(m_codec, m_packet);
        if (status == AVERROR(EAGAIN) || status == AVERROR_EOF) {
            break;
        }
        if (status < 0) {
            break;
        }
        av_packet_rescale_ts(m_packet, m_codec->time_base, m_format->streams[0]->time_base);
        m_packet->stream_index = 0;
        status = av_interleaved_write_frame(m_format, m_packet);
    }
    avio_flush(m_format->pb);
    if (m_format->pb->error < 0 || (status < 0 && status != AVERROR(EAGAIN) && status != AVERROR_EOF)) {
        m_failed = true;
        return makeError(ffmpegErrorText(m_format->pb->error < 0 ? m_format->pb->error : status));
    }
    return {};
}

Result<void, QString> AacFileWriter::close()
{
    if (!m_format) {
        return {};
    }
    Result<void, QString> result;
    if (!m_failed && m_fifo) {
        result = encodeWaiting(true);
        if (result) {
            result = send(nullptr);
        }
        if (result) {
            const int status = av_write_trailer(m_format);
            if (status < 0 || m_format->pb->error < 0) {
                result = makeError(ffmpegErrorText(status < 0 ? status : m_format->pb->error));
            }
        }
    }
    release();
    return result;
}

void AacFileWriter::release()
{
    av_packet_free(&m_packet);
    av_frame_free(&m_frame);
    if (m_fifo) {
        av_audio_fifo_free(m_fifo);
        m_fifo = nullptr;
    }
    avcodec_free_context(&m_codec);
    if (m_format) {
        avio_closep(&m_format->pb);
        avformat_free_context(m_format);
        m_format = nullptr;
    }
}
