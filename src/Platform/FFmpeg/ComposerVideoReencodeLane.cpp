/*
 * Joins the video of several pieces into one newly encoded H.264 track. Each piece's
 * ComposerDecoder yields frames, placeFrame() gives them their time and scales them, and the
 * single encoder turns them into packets for next(). feed() drives this, going through the pieces
 * in order and ending with one flush. The place on the time line is carried from piece to piece in
 * m_endUs, and m_lastPts keeps the encoder's times rising across the joins.
 */
#include "Platform/FFmpeg/ComposerVideoReencodeLane.h"

#include "Platform/FFmpeg/ComposerEncoderPump.h"
#include "Platform/FFmpeg/PrivateFile.h"
#include "Platform/FFmpeg/StreamSideData.h"

#include <algorithm>
#include <cmath>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace {

constexpr AVRational kMicroseconds{1, 1000000};
constexpr AVRational kReencodeTimeBase{1, 1000};
// A frame without a duration lasts as long as one at the screen recorder's rate.
constexpr qint64 kReencodeFrameUs = 1000000 / 15;

// Prefers libx264 and otherwise takes the library's default H.264 encoder; null when there is
// neither.
const AVCodec* reencodeH264()
{
    const AVCodec* x264 = avcodec_find_encoder_by_name("libx264");
    return x264 ? x264 : avcodec_find_encoder(AV_CODEC_ID_H264);
}

} // namespace

Result<std::unique_ptr<ComposerVideoReencodeLane>, QString>
ComposerVideoReencodeLane::open(const std::vector<ComposerLane::Source>& sources)
{
    std::unique_ptr<ComposerVideoReencodeLane> lane(new ComposerVideoReencodeLane());
    for (std::size_t index = 0; index < sources.size(); ++index) {
        auto decoder = ComposerDecoder::open(sources[index].path, AVMEDIA_TYPE_VIDEO);
        if (!decoder) {
            return makeError(decoder.error());
        }
        // A result without an error can still hold no decoder; such a source is skipped and does
        // not fail the lane.
        if (!*decoder) {
            continue;
        }
        lane->m_firstSourceKept = lane->m_firstSourceKept || index == 0;
        lane->m_pieces.push_back(Piece{std::move(*decoder), sources[index].start});
    }
    if (lane->m_pieces.empty()) {
        return makeError(QStringLiteral("no video stream in any piece"));
    }
    // The first piece that was kept sets the output size, even when sources before it were
    // skipped.
    const AVCodecContext* first = lane->m_pieces.front().decoder->codec();
    if (auto opened = lane->openEncoder(first->width, first->height); !opened) {
        return makeError(opened.error());
    }
    return lane;
}

// Also runs when open() gives up halfway: the pointers start out null and the FFmpeg free calls
// accept that. The decoders go with m_pieces.
ComposerVideoReencodeLane::~ComposerVideoReencodeLane()
{
    avcodec_free_context(&m_encoder);
    avcodec_parameters_free(&m_parameters);
    av_frame_free(&m_decoded);
    av_frame_free(&m_scaled);
    sws_freeContext(m_scaler);
}

Result<void, QString> ComposerVideoReencodeLane::openEncoder(int width, int height)
{
    const AVCodec* codec = reencodeH264();
    if (!codec) {
        return makeError(QStringLiteral("no H.264 encoder"));
    }
    m_encoder = avcodec_alloc_context3(codec);
    // Clearing the lowest bit gives the even sides that 4:2:0 needs: 1081 becomes 1080.
    m_encoder->width = std::max(2, width & ~1);
    m_encoder->height = std::max(2, height & ~1);
    m_encoder->pix_fmt = AV_PIX_FMT_YUV420P;
    m_encoder->time_base = kReencodeTimeBase;
    m_encoder->bit_rate = kReencodeBitRate;
    m_encoder->gop_size = kReencodeKeyInterval;
    m_encoder->max_b_frames = 0;
    m_encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // The result is ignored, so an encoder without this option still opens with its own settings.
    // It has to be set before avcodec_open2().
    av_opt_set(m_encoder->priv_data, "preset", "veryfast", 0);
    if (const int rc = avcodec_open2(m_encoder, codec, nullptr); rc < 0) {
        return makeError(ffmpegErrorText(rc));
    }
    m_parameters = avcodec_parameters_alloc();
    // Copies the extradata too, which exists only once the encoder is open.
    avcodec_parameters_from_context(m_parameters, m_encoder);
    m_decoded = av_frame_alloc();
    m_scaled = av_frame_alloc();
    m_scaled->format = AV_PIX_FMT_YUV420P;
    m_scaled->width = m_encoder->width;
    m_scaled->height = m_encoder->height;
    if (const int rc = av_frame_get_buffer(m_scaled, 0); rc < 0) {
        return makeError(ffmpegErrorText(rc));
    }
    return {};
}

AVRational ComposerVideoReencodeLane::timeBase() const
{
    return m_encoder->time_base;
}

// Null when the first source gave no piece, so a later piece's orientation is not taken in its
// place.
const AVStream* ComposerVideoReencodeLane::orientationSource() const
{
    return m_firstSourceKept ? m_pieces.front().decoder->stream() : nullptr;
}

qint64 ComposerVideoReencodeLane::expectedLengthUs() const
{
    qint64 length = 0;
    for (const Piece& piece : m_pieces) {
        const qint64 duration = piece.decoder->durationUs();
        length =
            std::max(length, qint64(std::llround(std::max(piece.start.value_or(0), 0.0) * 1e6)) + duration);
    }
    return length;
}

// feed() is passed along as the way to give the encoder more input; each call sends at most one
// frame, or the end.
Result<bool, QString> ComposerVideoReencodeLane::next(AVPacket* packet)
{
    return receiveEncodedPacket(m_encoder, packet, [this] { return feed(); });
}

// Sends the encoder the next frame that lands on the time line, or the end once every piece is
// done.
Result<void, QString> ComposerVideoReencodeLane::feed()
{
    while (m_current < m_pieces.size()) {
        if (!m_pieceBegun) {
            beginPiece();
        }
        const Piece& piece = m_pieces[m_current];
        auto decoded = piece.decoder->next(m_decoded);
        if (!decoded) {
            return makeError(decoded.error());
        }
        // Moves on to the next piece, whose placing starts afresh through beginPiece().
        if (!*decoded) {
            ++m_current;
            m_pieceBegun = false;
            continue;
        }
        auto sent = placeFrame(piece);
        // Comes before the error check so that the decoded picture is released on every path.
        av_frame_unref(m_decoded);
        if (!sent) {
            return makeError(sent.error());
        }
        // False means the frame was dropped, and the loop decodes another instead of returning
        // with nothing sent.
        if (*sent) {
            return {};
        }
    }
    // Later calls find the flag set and do not send the end again.
    if (!m_flushed) {
        m_flushed = true;
        avcodec_send_frame(m_encoder, nullptr);
    }
    return {};
}

// m_cursorUs stays fixed for the whole piece, so its frames are held against what came before it
// and not against each other. AV_NOPTS_VALUE marks the shift as not yet known, since zero is a
// valid shift.
void ComposerVideoReencodeLane::beginPiece()
{
    m_pieceBegun = true;
    m_cursorUs = m_endUs;
    m_shiftUs = AV_NOPTS_VALUE;
}

// Scales and sends the decoded frame when it lands at or after the track's end as the piece
// began; false when it is dropped.
Result<bool, QString> ComposerVideoReencodeLane::placeFrame(const Piece& piece)
{
    const AVStream* stream = piece.decoder->stream();
    const qint64 time = m_decoded->best_effort_timestamp;
    // Without a time the frame cannot be placed, and it must not set the shift either.
    if (time == AV_NOPTS_VALUE) {
        return false;
    }
    const qint64 timeUs = av_rescale_q(time, stream->time_base, kMicroseconds);
    // Lines the first timed frame up with the wanted start, or with the end of the earlier pieces
    // when there is none. With the cursor at 3000000 and a first frame at 40000, the shift is
    // 2960000. A negative start puts the first frames before zero, where the check below drops
    // them.
    if (m_shiftUs == AV_NOPTS_VALUE) {
        const qint64 atUs = piece.start ? qint64(std::llround(*piece.start * 1e6)) : m_cursorUs;
        m_shiftUs = atUs - timeUs;
    }
    const qint64 outUs = timeUs + m_shiftUs;
    const int64_t duration = StreamSideData::frameDuration(m_decoded);
    const qint64 durationUs =
        duration > 0 ? av_rescale_q(duration, stream->time_base, kMicroseconds) : kReencodeFrameUs;
    // A frame that mostly lies past the track's end still shows, from the end on.
    if (outUs + durationUs / 2 < m_cursorUs) {
        // Half the duration is the limit: a 40000 long frame survives if it begins no more than
        // 20000 before the cursor.
        return false;
    }
    // Starts from the later of the frame's time and the cursor, in milliseconds, then makes sure
    // it is past the last one sent. The first frame has no predecessor and is only kept from going
    // below zero.
    const qint64 pts =
        std::max<qint64>(av_rescale_q(std::max(outUs, m_cursorUs), kMicroseconds, m_encoder->time_base),
                         m_lastPts == AV_NOPTS_VALUE ? qint64(0) : m_lastPts + 1);
    // Pieces may differ in size or pixel format, so the scaler is checked for each frame; an
    // unchanged one is reused.
    m_scaler = sws_getCachedContext(m_scaler, m_decoded->width, m_decoded->height,
                                    AVPixelFormat(m_decoded->format), m_encoder->width, m_encoder->height,
                                    AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!m_scaler) {
        return makeError(
            QStringLiteral("cannot scale %1x%2 pictures").arg(m_decoded->width).arg(m_decoded->height));
    }
    // m_scaled is used for every frame, and the encoder may still refer to its last buffer.
    // Writing without this call could change a picture that is waiting to be encoded.
    if (const int rc = av_frame_make_writable(m_scaled); rc < 0) {
        return makeError(ffmpegErrorText(rc));
    }
    sws_scale(m_scaler, m_decoded->data, m_decoded->linesize, 0, m_decoded->height, m_scaled->data,
              m_scaled->linesize);
    m_scaled->pts = pts;
    m_lastPts = pts;
    // The maximum keeps the end from moving back when a frame ends earlier than one already
    // placed.
    m_endUs = std::max(m_endUs, outUs + durationUs);
    if (const int rc = avcodec_send_frame(m_encoder, m_scaled); rc < 0) {
        return makeError(ffmpegErrorText(rc));
    }
    return true;
}
