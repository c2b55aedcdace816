/*
 * Turns a list of movie pieces into one H.264 track that is pulled packet by packet. open() sets
 * up a demuxer and a decoder for each source with video, then an encoder sized after the first of
 * them. Each next() asks the encoder for a packet and, when it wants input, has feed() decode,
 * place, scale and send one more frame. Frame times are shifted onto a shared microsecond time
 * line, where m_endUs marks the end of what is placed, and leave in the encoder's millisecond
 * ticks.
 */
#include "Platform/FFmpeg/ComposerReencodeLane.h"

#include "Platform/FFmpeg/PrivateFile.h"

#include <QFile>

#include <algorithm>
#include <cmath>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace {

constexpr AVRational kMicroseconds{1, 1000000};
// Ticks of one millisecond: frames 66666 microseconds apart come out about 67 ticks apart.
constexpr AVRational kReencodeTimeBase{1, 1000};
// A frame without a duration lasts as long as one at the screen recorder's rate.
constexpr qint64 kReencodeFrameUs = 1000000 / 15;

const AVCodec* reencodeH264()
{
    const AVCodec* x264 = avcodec_find_encoder_by_name("libx264");
    return x264 ? x264 : avcodec_find_encoder(AV_CODEC_ID_H264);
}

// The caller must free the opened decoder it gets; on failure the half-built context is freed
// here.
Result<AVCodecContext*, QString> openPieceDecoder(const AVStream* stream)
{
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec) {
        return makeError(
            QStringLiteral("no decoder for %1").arg(avcodec_get_name(stream->codecpar->codec_id)));
    }
    AVCodecContext* decoder = avcodec_alloc_context3(codec);
    int rc = avcodec_parameters_to_context(decoder, stream->codecpar);
    if (rc >= 0) {
        // Tells the decoder the unit of the packet times it will be given, before it is opened.
        decoder->pkt_timebase = stream->time_base;
        rc = avcodec_open2(decoder, codec, nullptr);
    }
    if (rc < 0) {
        avcodec_free_context(&decoder);
        return makeError(ffmpegErrorText(rc));
    }
    return decoder;
}

} // namespace

// A source that fails to open fails the whole lane, while one without video is left out. On an
// early return the lane's destructor releases the pieces already added; the piece in hand is not
// in the list yet, so each exit closes it itself.
Result<std::unique_ptr<ComposerReencodeLane>, QString>
ComposerReencodeLane::open(const std::vector<ComposerLane::Source>& sources)
{
    std::unique_ptr<ComposerReencodeLane> lane(new ComposerReencodeLane());
    for (std::size_t index = 0; index < sources.size(); ++index) {
        Piece piece;
        piece.start = sources[index].start;
        const QByteArray path = QFile::encodeName(sources[index].path);
        int rc = avformat_open_input(&piece.format, path.constData(), nullptr, nullptr);
        if (rc >= 0) {
            rc = avformat_find_stream_info(piece.format, nullptr);
        }
        if (rc < 0) {
            // A failed avformat_open_input() leaves the pointer null and this call does nothing;
            // it matters when the file opened but the stream probing failed.
            avformat_close_input(&piece.format);
            return makeError(QStringLiteral("%1: %2").arg(sources[index].path, ffmpegErrorText(rc)));
        }
        piece.stream = av_find_best_stream(piece.format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        if (piece.stream < 0) {
            avformat_close_input(&piece.format);
            continue;
        }
        auto decoder = openPieceDecoder(piece.format->streams[piece.stream]);
        if (!decoder) {
            avformat_close_input(&piece.format);
            return makeError(decoder.error());
        }
        piece.decoder = *decoder;
        // Only index 0 can turn this on, so it stays false when the first source was skipped.
        lane->m_firstSourceKept = lane->m_firstSourceKept || index == 0;
        // The copy holds the same raw pointers, and from here the lane's destructor frees them.
        lane->m_pieces.push_back(piece);
    }
    if (lane->m_pieces.empty()) {
        return makeError(QStringLiteral("no video stream in any piece"));
    }
    const AVCodecParameters* first =
        lane->m_pieces.front().format->streams[lane->m_pieces.front().stream]->codecpar;
    if (auto opened = lane->openEncoder(first->width, first->height); !opened) {
        return makeError(opened.error());
    }
    return lane;
}

ComposerReencodeLane::~ComposerReencodeLane()
{
    for (Piece& piece : m_pieces) {
        avcodec_free_context(&piece.decoder);
        avformat_close_input(&piece.format);
    }
    avcodec_free_context(&m_encoder);
    avcodec_parameters_free(&m_parameters);
    av_frame_free(&m_decoded);
    av_frame_free(&m_scaled);
    av_packet_free(&m_read);
    sws_freeContext(m_scaler);
}

Result<void, QString> ComposerReencodeLane::openEncoder(int width, int height)
{
    const AVCodec* codec = reencodeH264();
    if (!codec) {
        return makeError(QStringLiteral("no H.264 encoder"));
    }
    m_encoder = avcodec_alloc_context3(codec);
    // 4:2:0 keeps colour at half size in both directions, so the sides are rounded down to even
    // numbers, but not below 2: 853 becomes 852, and 1 becomes 0 and then 2.
    m_encoder->width = std::max(2, width & ~1);
    m_encoder->height = std::max(2, height & ~1);
    m_encoder->pix_fmt = AV_PIX_FMT_YUV420P;
    m_encoder->time_base = kReencodeTimeBase;
    m_encoder->bit_rate = kReencodeBitRate;
    m_encoder->gop_size = kReencodeKeyInterval;
    // Without B-frames the packets leave in display order.
    m_encoder->max_b_frames = 0;
    // Puts the H.264 parameter sets into the context's extradata, from where they are copied into
    // m_parameters for the muxer.
    m_encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    av_opt_set(m_encoder->priv_data, "preset", "veryfast", 0);
    if (const int rc = avcodec_open2(m_encoder, codec, nullptr); rc < 0) {
        return makeError(ffmpegErrorText(rc));
    }
    // Must follow avcodec_open2(), which fills in the extradata.
    m_parameters = avcodec_parameters_alloc();
    avcodec_parameters_from_context(m_parameters, m_encoder);
    m_decoded = av_frame_alloc();
    m_read = av_packet_alloc();
    m_scaled = av_frame_alloc();
    m_scaled->format = AV_PIX_FMT_YUV420P;
    m_scaled->width = m_encoder->width;
    m_scaled->height = m_encoder->height;
    // Format and size have to be set by now, as they decide how much memory is allocated.
    if (const int rc = av_frame_get_buffer(m_scaled, 0); rc < 0) {
        return makeError(ffmpegErrorText(rc));
    }
    return {};
}

AVRational ComposerReencodeLane::timeBase() const
{
    return m_encoder->time_base;
}

const AVStream* ComposerReencodeLane::orientationSource() const
{
    return m_firstSourceKept ? m_pieces.front().format->streams[m_pieces.front().stream] : nullptr;
}

qint64 ComposerReencodeLane::expectedLengthUs() const
{
    qint64 length = 0;
    for (const Piece& piece : m_pieces) {
        // An unknown duration is AV_NOPTS_VALUE, a huge negative number, and counts as zero here.
        const qint64 duration = std::max<qint64>(piece.format->duration, 0);
        length =
            std::max(length, qint64(std::llround(std::max(piece.start.value_or(0), 0.0) * 1e6)) + duration);
    }
    return length;
}

// Drains before it feeds: EAGAIN means the encoder wants input, so feed() runs once and the loop
// asks again. Several frames may go in before the first packet comes out. Once feed() has sent the
// end, the encoder hands over what it still holds and then reports EOF, which becomes false.
Result<bool, QString> ComposerReencodeLane::next(AVPacket* packet)
{
    while (true) {
        const int rc = avcodec_receive_packet(m_encoder, packet);
        if (rc == 0) {
            return true;
        }
        if (rc == AVERROR_EOF) {
            return false;
        }
        if (rc != AVERROR(EAGAIN)) {
            return makeError(ffmpegErrorText(rc));
        }
        if (auto fed = feed(); !fed) {
            return makeError(fed.error());
        }
    }
}

// Sends the encoder the next frame that lands on the time line, or the end once every piece is
// done.
Result<void, QString> ComposerReencodeLane::feed()
{
    while (m_current < m_pieces.size()) {
        if (!m_pieceBegun) {
            beginPiece();
        }
        Piece& piece = m_pieces[m_current];
        auto decoded = decodeFrame(piece);
        if (!decoded) {
            return makeError(decoded.error());
        }
        // The piece is used up; clearing the flag makes beginPiece() run before the next one is
        // decoded.
        if (!*decoded) {
            ++m_current;
            m_pieceBegun = false;
            continue;
        }
        auto sent = placeFrame(piece);
        av_frame_unref(m_decoded);
        if (!sent) {
            return makeError(sent.error());
        }
        // Stops after one accepted frame so that next() can collect packets before more input goes
        // in. A dropped frame sends the loop on to the next one.
        if (*sent) {
            return {};
        }
    }
    // The null frame starts the encoder's draining and is sent just once.
    if (!m_flushed) {
        m_flushed = true;
        avcodec_send_frame(m_encoder, nullptr);
    }
    return {};
}

// Freezes the end of the earlier pieces as the line that this piece's frames are measured against,
// while m_endUs moves on with each placed frame. The shift stays unset until placeFrame() meets
// the first frame with a time.
void ComposerReencodeLane::beginPiece()
{
    m_pieceBegun = true;
    m_cursorUs = m_endUs;
    m_shiftUs = AV_NOPTS_VALUE;
}

Result<bool, QString> ComposerReencodeLane::decodeFrame(Piece& piece)
{
    while (true) {
        const int rc = avcodec_receive_frame(piece.decoder, m_decoded);
        if (rc == 0) {
            return true;
        }
        if (rc == AVERROR_EOF) {
            return false;
        }
        if (rc != AVERROR(EAGAIN)) {
            return makeError(ffmpegErrorText(rc));
        }
        // With the end already sent there is nothing left to read, so the piece is over.
        if (piece.drained) {
            return false;
        }
        const int read = av_read_frame(piece.format, m_read);
        if (read == AVERROR_EOF) {
            piece.drained = true;
            // The null packet makes the decoder release the frames it still holds back; the loop
            // then collects them.
            avcodec_send_packet(piece.decoder, nullptr);
            continue;
        }
        if (read < 0) {
            return makeError(ffmpegErrorText(read));
        }
        if (m_read->stream_index == piece.stream) {
            avcodec_send_packet(piece.decoder, m_read);
        }
        av_packet_unref(m_read);
    }
}

// Scales and sends the decoded frame when it lands at or after the track's end as the piece
// began; false when it is dropped.
Result<bool, QString> ComposerReencodeLane::placeFrame(const Piece& piece)
{
    const AVStream* stream = piece.format->streams[piece.stream];
    const qint64 time = m_decoded->best_effort_timestamp;
    if (time == AV_NOPTS_VALUE) {
        return false;
    }
    const qint64 timeUs = av_rescale_q(time, stream->time_base, kMicroseconds);
    // The first timed frame fixes the shift for the whole piece, which keeps the spacing of its
    // frames. With a start of 2 s and a first frame at 500000, the shift is 1500000, and a frame
    // at 600000 lands at 2100000.
    if (m_shiftUs == AV_NOPTS_VALUE) {
        const qint64 atUs = piece.start ? qint64(std::llround(*piece.start * 1e6)) : m_cursorUs;
        m_shiftUs = atUs - timeUs;
    }
    const qint64 outUs = timeUs + m_shiftUs;
    const qint64 durationUs = m_decoded->pkt_duration > 0
                                  ? av_rescale_q(m_decoded->pkt_duration, stream->time_base, kMicroseconds)
                                  : kReencodeFrameUs;
    // A frame that mostly lies past the track's end still shows, from the end on.
    if (outUs + durationUs / 2 < m_cursorUs) {
        // The frame's middle decides. With the cursor at 1000000 and a duration of 66666, a frame
        // at 960000 has its middle at 993333 and is dropped; one at 970000 has it at 1003333 and
        // is kept.
        return false;
    }
    // A kept frame that begins before the cursor is moved up to it. The encoder needs rising
    // times, so a frame that rounds to a tick already used takes the next one: after 1000, another
    // 1000 becomes 1001.
    const qint64 pts =
        std::max<qint64>(av_rescale_q(std::max(outUs, m_cursorUs), kMicroseconds, m_encoder->time_base),
                         m_lastPts == AV_NOPTS_VALUE ? qint64(0) : m_lastPts + 1);
    // Reuses the scaler while the picture size and format stay the same and replaces it when a
    // piece brings others. The picture is stretched to the encoder's size, without borders.
    m_scaler = sws_getCachedContext(m_scaler, m_decoded->width, m_decoded->height,
                                    AVPixelFormat(m_decoded->format), m_encoder->width, m_encoder->height,
                                    AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!m_scaler) {
        return makeError(
            QStringLiteral("cannot scale %1x%2 pictures").arg(m_decoded->width).arg(m_decoded->height));
    }
    // The encoder may still hold a reference to the previous picture's buffer; this gives the
    // frame a fresh one in that case, so a queued picture is not overwritten.
    if (const int rc = av_frame_make_writable(m_scaled); rc < 0) {
        return makeError(ffmpegErrorText(rc));
    }
    sws_scale(m_scaler, m_decoded->data, m_decoded->linesize, 0, m_decoded->height, m_scaled->data,
              m_scaled->linesize);
    m_scaled->pts = pts;
    m_lastPts = pts;
    // Counts from the unadjusted time, so ticks added to keep pts rising do not push later pieces
    // back.
    m_endUs = std::max(m_endUs, outUs + durationUs);
    if (const int rc = avcodec_send_frame(m_encoder, m_scaled); rc < 0) {
        return makeError(ffmpegErrorText(rc));
    }
    return true;
}
