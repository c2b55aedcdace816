/*
 * Builds one MPEG-4 file from a plan. compose() picks a source for each track, copying or
 * re-encoding, adds a stream for it, writes the header, lets writePackets() merge the tracks'
 * packets by time and ends with the trailer. Each ComposerTrack holds one packet of lookahead,
 * which refill() fetches and earliest() compares.
 */
#include "Platform/FFmpeg/FFmpegMediaComposer.h"

#include "Platform/FFmpeg/ComposerAudioReencodeLane.h"
#include "Platform/FFmpeg/ComposerLane.h"
#include "Platform/FFmpeg/ComposerVideoReencodeLane.h"
#include "Platform/FFmpeg/PrivateFile.h"
#include "Platform/FFmpeg/StreamSideData.h"

#include <QFile>

#include <algorithm>
#include <array>

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace {

using ComposeError = MediaComposer::Error;
using ComposeFailure = MediaComposer::Failure;

ComposeError composeFailure(const QString& detail)
{
    return ComposeError{ComposeFailure::failed, detail};
}

// The output file: the muxer and its open file, closed and freed however the composing ends.
struct ComposedOutput
{
    AVFormatContext* format = nullptr;

    ~ComposedOutput()
    {
        // pb stays null until compose() has opened the file, so an earlier failure has nothing to
        // close. Freeing the context does not close the file, hence the separate step.
        if (format && format->pb) {
            avio_closep(&format->pb);
        }
        avformat_free_context(format);
    }
};

struct PacketHolder
{
    AVPacket* packet = av_packet_alloc();
    ~PacketHolder() { av_packet_free(&packet); }
};

// The two tracks being written: each lane, its stream in the output and its next packet.
struct ComposerTrack
{
    ComposerSource* lane = nullptr;
    AVStream* stream = nullptr;
    PacketHolder next;
    // True while `next` holds a packet that is not written yet. `ended` is set once the lane has
    // no more, and the lane is not asked again.
    bool pending = false;
    bool ended = false;
};

// Needs track.lane to be set, and has to run before the header is written, since the header
// describes the streams.
Result<void, QString> addTrack(AVFormatContext* output, ComposerTrack& track)
{
    track.stream = avformat_new_stream(output, nullptr);
    if (!track.stream) {
        return makeError(QStringLiteral("no memory for a stream"));
    }
    const int rc = avcodec_parameters_copy(track.stream->codecpar, track.lane->codecParameters());
    if (rc < 0) {
        return makeError(ffmpegErrorText(rc));
    }
    // The tag was chosen for the source's container; with zero the muxer picks the one its own
    // format uses.
    track.stream->codecpar->codec_tag = 0;
    track.stream->codecpar->initial_padding = 0;
    // Only a wish: avformat_write_header may replace it, which is why writePackets() rescales to
    // the stream's time base and not to the lane's.
    track.stream->time_base = track.lane->timeBase();
    if (const AVStream* oriented = track.lane->orientationSource()) {
        std::size_t size = 0;
        const uint8_t* matrix = StreamSideData::find(oriented, AV_PKT_DATA_DISPLAYMATRIX, &size);
        // The new block belongs to the stream. A missing matrix or a failed allocation is no error
        // here: the track is then written without an orientation.
        uint8_t* copy = matrix ? StreamSideData::add(track.stream, AV_PKT_DATA_DISPLAYMATRIX, size) : nullptr;
        if (copy) {
            std::copy(matrix, matrix + size, copy);
        }
    }
    return {};
}

// avformat_query_codec answers 1 for yes, 0 for no and a negative code when it cannot tell.
// Comparing with 1 sends the last two to re-encoding. The callers rule out an empty lane first, as
// a first stream is needed.
bool joinable(const ComposerLane& lane, const AVOutputFormat* format)
{
    return lane.isUniform() &&
           avformat_query_codec(format, lane.firstStream()->codecpar->codec_id, FF_COMPLIANCE_NORMAL) == 1;
}

// Fills the track's next packet when it has none; false when reading failed.
Result<void, QString> refill(ComposerTrack& track)
{
    // A waiting packet must not be overwritten, so calling this for both tracks on every round
    // reads only for the one just written.
    if (track.pending || track.ended) {
        return {};
    }
    auto read = track.lane->next(track.next.packet);
    if (!read) {
        return makeError(read.error());
    }
    // The lane's value tells a packet (true) from the end (false); only a missing value is an
    // error.
    track.pending = *read;
    track.ended = !*read;
    return {};
}

// The track whose next packet comes first on the time line; null when both have ended.
ComposerTrack* earliest(std::array<ComposerTrack*, 2> tracks)
{
    ComposerTrack* first = nullptr;
    for (ComposerTrack* track : tracks) {
        if (!track || !track->pending) {
            continue;
        }
        // Compares across time bases: 1024 at 1/48000 (about 21 ms) comes before 30 at 1/1000 (30
        // ms). On a tie the track listed first wins, which is the audio as compose() passes them.
        if (!first || av_compare_ts(track->next.packet->dts, track->lane->timeBase(), first->next.packet->dts,
                                    first->lane->timeBase()) < 0) {
            first = track;
        }
    }
    return first;
}

// Turns packet times into shares of the whole and reports them in rising steps of at least one
// hundredth. It keeps a reference to the callback, which must outlive it.
class ComposerProgress
{
public:
    ComposerProgress(const MediaComposer::Progress& report, qint64 lengthUs)
        : m_report(report), m_lengthUs(lengthUs)
    {}

    void reached(const AVPacket* packet, AVRational timeBase)
    {
        if (!m_report || m_lengthUs <= 0 || packet->dts == AV_NOPTS_VALUE) {
            return;
        }
        // A packet at 5,000,000 µs of 20,000,000 gives 0.25. The clamp covers timestamps below
        // zero or past the expected length.
        const double share = std::clamp(
            double(av_rescale_q(packet->dts, timeBase, AVRational{1, AV_TIME_BASE})) / double(m_lengthUs),
            0.0, 1.0);
        // After 0.25 a share of 0.255 is passed over and 0.27 is reported. A packet slightly
        // earlier than the last one never moves the progress back.
        if (share >= m_reported + 0.01) {
            m_reported = share;
            m_report(share);
        }
    }

private:
    const MediaComposer::Progress& m_report;
    qint64 m_lengthUs;
    double m_reported = 0;
};

// Runs until both tracks have ended. Cancelling is noticed between two packets and returns before
// the trailer, so the file then stays incomplete.
Result<void, ComposeError> writePackets(AVFormatContext* output, std::array<ComposerTrack*, 2> tracks,
                                        ComposerProgress& progress, const CancelToken& cancel)
{
    while (true) {
        if (cancel.isCancelled()) {
            return makeError(ComposeError{ComposeFailure::cancelled, {}});
        }
        for (ComposerTrack* track : tracks) {
            if (track) {
                if (auto filled = refill(*track); !filled) {
                    return makeError(composeFailure(filled.error()));
                }
            }
        }
        // Both tracks had to be refilled first: a track without its next packet would be skipped
        // and the other's packets written too early.
        ComposerTrack* track = earliest(tracks);
        if (!track) {
            return {};
        }
        AVPacket* packet = track->next.packet;
        // Must come before the rescaling, while the packet's times are still in the lane's time
        // base.
        progress.reached(packet, track->lane->timeBase());
        av_packet_rescale_ts(packet, track->lane->timeBase(), track->stream->time_base);
        packet->stream_index = track->stream->index;
        // The byte position in the source file means nothing in the new one; -1 marks it as
        // unknown.
        packet->pos = -1;
        track->pending = false;
        // The muxer takes over the packet's data and leaves the packet blank, even on failure, so
        // the holder can be filled again by the next refill().
        if (const int rc = av_interleaved_write_frame(output, packet); rc < 0) {
            return makeError(composeFailure(ffmpegErrorText(rc)));
        }
    }
}

// The parts copied as they are when they can be joined, else decoded and encoded again.
Result<std::unique_ptr<ComposerSource>, QString> audioTrackSource(const QStringList& paths,
                                                                  const AVOutputFormat* format)
{
    std::vector<ComposerLane::Source> sources;
    for (const QString& path : paths) {
        sources.push_back({path, std::nullopt});
    }
    // The copying lane is opened even if it is not used in the end, because its streams show
    // whether the parts can be joined.
    auto copied = ComposerLane::open(sources, AVMEDIA_TYPE_AUDIO);
    if (!copied) {
        return makeError(copied.error());
    }
    // Audio is required, so its absence fails the composing, whereas videoTrackSource() answers a
    // missing video with a null source.
    if ((*copied)->isEmpty()) {
        return makeError(QStringLiteral("no audio stream in any part"));
    }
    if (joinable(**copied, format)) {
        return std::unique_ptr<ComposerSource>(std::move(*copied));
    }
    auto encoded = ComposerAudioReencodeLane::open(std::vector<QString>(paths.begin(), paths.end()));
    if (!encoded) {
        return makeError(encoded.error());
    }
    return std::unique_ptr<ComposerSource>(std::move(*encoded));
}

// The pieces copied as they are when they can be joined, else decoded and encoded again; none
// when no piece has a video stream.
Result<std::unique_ptr<ComposerSource>, QString>
videoTrackSource(const QList<MediaComposer::VideoPiece>& pieces, const AVOutputFormat* format)
{
    std::vector<ComposerLane::Source> sources;
    for (const MediaComposer::VideoPiece& piece : pieces) {
        sources.push_back({piece.path, piece.start});
    }
    auto copied = ComposerLane::open(sources, AVMEDIA_TYPE_VIDEO);
    if (!copied) {
        return makeError(copied.error());
    }
    if ((*copied)->isEmpty()) {
        return std::unique_ptr<ComposerSource>();
    }
    if (joinable(**copied, format)) {
        return std::unique_ptr<ComposerSource>(std::move(*copied));
    }
    auto encoded = ComposerVideoReencodeLane::open(sources);
    if (!encoded) {
        return makeError(encoded.error());
    }
    return std::unique_ptr<ComposerSource>(std::move(*encoded));
}

} // namespace

Result<MediaComposer::Method, MediaComposer::Error>
FFmpegMediaComposer::compose(const Plan& plan, const Progress& progress, const CancelToken& cancel) const
{
    ComposedOutput output;
    const char* muxer = plan.container == Container::m4a ? "ipod" : "mp4";
    const QByteArray path = QFile::encodeName(plan.outputPath);
    if (const int rc = avformat_alloc_output_context2(&output.format, nullptr, muxer, path.constData());
        rc < 0) {
        return makeError(composeFailure(ffmpegErrorText(rc)));
    }
    auto audio = audioTrackSource(plan.audio, output.format->oformat);
    if (!audio) {
        return makeError(composeFailure(audio.error()));
    }
    std::unique_ptr<ComposerSource> video;
    // Videos in an M4A plan are ignored. `video` then stays null, as it does when no piece has a
    // video stream, and the file gets audio only.
    if (plan.container == Container::mp4 && !plan.videos.isEmpty()) {
        auto opened = videoTrackSource(plan.videos, output.format->oformat);
        if (!opened) {
            return makeError(composeFailure(opened.error()));
        }
        video = std::move(*opened);
    }
    ComposerTrack audioTrack;
    audioTrack.lane = audio->get();
    ComposerTrack videoTrack;
    videoTrack.lane = video.get();
    // The audio is added first and so becomes stream 0, the video stream 1.
    for (ComposerTrack* track : {&audioTrack, &videoTrack}) {
        if (track->lane) {
            if (auto added = addTrack(output.format, *track); !added) {
                return makeError(composeFailure(added.error()));
            }
        }
    }
    // Opened only after the sources, so that an unreadable part does not empty an existing file at
    // this path.
    if (const int rc = avio_open(&output.format->pb, path.constData(), AVIO_FLAG_WRITE); rc < 0) {
        return makeError(composeFailure(ffmpegErrorText(rc)));
    }
    if (const int rc = avformat_write_header(output.format, nullptr); rc < 0) {
        return makeError(composeFailure(ffmpegErrorText(rc)));
    }
    // The longer track sets the full length, so the share does not reach 1 while the other still
    // has packets.
    ComposerProgress reporter(progress, std::max(audioTrack.lane->expectedLengthUs(),
                                                 video ? video->expectedLengthUs() : qint64(0)));
    auto written =
        writePackets(output.format, {&audioTrack, video ? &videoTrack : nullptr}, reporter, cancel);
    if (!written) {
        return makeError(written.error());
    }
    // Flushes what the muxer still holds and writes the index, without which an MPEG-4 file cannot
    // be played.
    if (const int rc = av_write_trailer(output.format); rc < 0) {
        return makeError(composeFailure(ffmpegErrorText(rc)));
    }
    // The last packet starts before the track's end, so the loop may stop short of 1.
    if (progress) {
        progress(1.0);
    }
    // One re-encoded track is enough for the whole result to count as reencoded.
    return (*audio)->reencodes() || (video && video->reencodes()) ? Method::reencoded : Method::passthrough;
}
