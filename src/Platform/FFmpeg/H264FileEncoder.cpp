/*
 * Scales BGRA pictures to the file's size, encodes them as H.264 and muxes the packets into an
 * MP4. The order is begin(), encode() for each picture, then finish(). begin() allocates the
 * FFmpeg objects except the scaler, which encode() makes, and release() frees them all, from
 * finish() or the destructor. Both encode() and finish() pass through send(), which drains the
 * encoder into the file.
 */
#include "Platform/FFmpeg/H264FileEncoder.h"

#include "Platform/FFmpeg/EncodedOutput.h"
#include "Platform/FFmpeg/PrivateFile.h"

#include <QFile>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace {

// libx264 is preferred by name; otherwise FFmpeg's default H.264 encoder is taken, and null means
// there is none.
const AVCodec* h264Encoder()
{
    const AVCodec* encoder = avcodec_find_encoder_by_name("libx264");
    return encoder ? encoder : avcodec_find_encoder(AV_CODEC_ID_H264);
}

} // namespace

Result<std::unique_ptr<VideoEncoder>, QString> H264FileEncoder::create(const QString& path, int width,
                                                                       int height)
{
    // YUV 4:2:0 stores one colour sample for each 2x2 block, so both sides must be even: 1280x720
    // passes, 1281x720 is refused.
    if (width <= 0 || height <= 0 || width % 2 != 0 || height % 2 != 0) {
        return makeError(QStringLiteral("unsupported video size %1x%2").arg(width).arg(height));
    }
    // Checked here so that begin() can count on finding an encoder.
    if (!h264Encoder()) {
        return makeError(QStringLiteral("no H.264 encoder"));
    }
    return std::unique_ptr<VideoEncoder>(new H264FileEncoder(path, width, height));
}

H264FileEncoder::H264FileEncoder(QString path, int width, int height)
    : m_path(std::move(path)), m_width(width), m_height(height)
{}

H264FileEncoder::~H264FileEncoder()
{
    release();
}

Result<void, QString> H264FileEncoder::begin()
{
    // Has to precede FFmpeg's own opening of the file, which then finds it with the narrow mode
    // already set.
    if (auto created = createPrivateFile(m_path); !created) {
        return created;
    }
    const QByteArray name = QFile::encodeName(m_path);
    int status = avformat_alloc_output_context2(&m_format, nullptr, "mp4", name.constData());
    if (status < 0) {
        return makeError(ffmpegErrorText(status));
    }
    const AVCodec* encoder = h264Encoder();
    m_codec = avcodec_alloc_context3(encoder);
    m_codec->width = m_width;
    m_codec->height = m_height;
    m_codec->pix_fmt = AV_PIX_FMT_YUV420P;
    // One tick is a millisecond, so pictures may come at uneven intervals; the frame rate below
    // does not space them.
    m_codec->time_base = AVRational{1, 1000};
    m_codec->framerate = AVRational{kFrameRate, 1};
    m_codec->bit_rate = kBitRate;
    // Counted in pictures, not time: 60 pictures are 4 seconds at 15 per second, and longer when
    // fewer arrive.
    m_codec->gop_size = kMaxKeyInterval;
    // Without B-frames the packets leave the encoder in the order the pictures are shown.
    m_codec->max_b_frames = 0;
    // The result is ignored, so an encoder that has no such option keeps its own default.
    av_opt_set(m_codec->priv_data, "preset", "veryfast", 0);
    if (auto opened = openEncodedOutput(m_format, m_codec, encoder, name); !opened) {
        return opened;
    }
    AVDictionary* options = nullptr;
    av_dict_set(&options, "movflags", "+faststart", 0);
    status = avformat_write_header(m_format, &options);
    // The muxer takes the options it knows and leaves the rest in the dictionary, which is freed
    // whether or not the header was written.
    av_dict_free(&options);
    if (status < 0) {
        return makeError(ffmpegErrorText(status));
    }
    m_frame = av_frame_alloc();
    m_frame->format = AV_PIX_FMT_YUV420P;
    m_frame->width = m_width;
    m_frame->height = m_height;
    m_packet = av_packet_alloc();
    if ((status = av_frame_get_buffer(m_frame, 0)) < 0) {
        return makeError(ffmpegErrorText(status));
    }
    return {};
}

Result<void, QString> H264FileEncoder::encode(const ScreenFrame& frame, qint64 presentationUs)
{
    if (!m_codec || !m_frame) {
        return makeError(QStringLiteral("not writing"));
    }
    const qint64 pts = presentationUs / 1000;
    // The encoder needs rising timestamps. Pictures at 33,400 and 33,900 µs both become 33, so the
    // second is dropped without an error. Starting from -1 lets a first picture at 0 through.
    if (pts <= m_lastPts) {
        return {};
    }
    // Gives back the same scaler while the picture size stays the same, and replaces it when the
    // captured size changes.
    m_scaler = sws_getCachedContext(m_scaler, frame.width, frame.height, AV_PIX_FMT_BGRA, m_width, m_height,
                                    AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!m_scaler) {
        return makeError(QStringLiteral("cannot convert %1x%2 pictures").arg(frame.width).arg(frame.height));
    }
    // The encoder may still hold the previous picture's buffer; this gives the frame a buffer of
    // its own before it is overwritten.
    if (const int status = av_frame_make_writable(m_frame); status < 0) {
        return makeError(ffmpegErrorText(status));
    }
    const uint8_t* source[1] = {frame.pixels};
    const int sourceStride[1] = {frame.bytesPerLine};
    sws_scale(m_scaler, source, sourceStride, 0, frame.height, m_frame->data, m_frame->linesize);
    m_frame->pts = pts;
    m_lastPts = pts;
    return send(m_frame);
}

// A null frame tells the encoder that no more follow and makes it hand out what it holds. EAGAIN
// (it wants another picture) and EOF (it is drained) both end the loop as success; a failed send,
// receive or write leaves it for the error below.
Result<void, QString> H264FileEncoder::send(AVFrame* frame)
{
    int status = avcodec_send_frame(m_codec, frame);
    while (status >= 0) {
        status = avcodec_receive_packet(m_codec, m_packet);
        if (status == AVERROR(EAGAIN) || status == AVERROR_EOF) {
            return {};
        }
        if (status < 0) {
            break;
        }
        // The muxer may have chosen a finer time base in the header: 500 at 1/1000 becomes 8000 at
        // 1/16000.
        av_packet_rescale_ts(m_packet, m_codec->time_base, m_format->streams[0]->time_base);
        m_packet->stream_index = 0;
        status = av_interleaved_write_frame(m_format, m_packet);
    }
    return makeError(ffmpegErrorText(status));
}

Result<void, QString> H264FileEncoder::finish()
{
    if (!m_format || !m_codec) {
        return makeError(QStringLiteral("not writing"));
    }
    // The delayed packets must be in the file before the trailer. If flushing fails the trailer is
    // skipped, but everything is released either way, so a second finish() reports "not writing".
    Result<void, QString> result = send(nullptr);
    if (result) {
        const int status = av_write_trailer(m_format);
        if (status < 0) {
            result = makeError(ffmpegErrorText(status));
        }
    }
    release();
    return result;
}

void H264FileEncoder::release()
{
    // These calls accept null and the pointers are null afterwards, so this works after a begin()
    // that stopped halfway and again in the destructor after finish().
    sws_freeContext(m_scaler);
    m_scaler = nullptr;
    av_packet_free(&m_packet);
    av_frame_free(&m_frame);
    avcodec_free_context(&m_codec);
    if (m_format) {
        avio_closep(&m_format->pb);
        avformat_free_context(m_format);
        m_format = nullptr;
    }
}
