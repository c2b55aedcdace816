#include "Platform/FFmpeg/ComposerLane.h"

#include "Platform/FFmpeg/PrivateFile.h"
#include "Platform/FFmpeg/StreamSideData.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The reading buffer of each source (FFmpeg's own file reader has 32 KiB).
constexpr int kInputBufferBytes = 128 * 1024;

bool sameExtradata(const AVCodecParameters* a, const AVCodecParameters* b)
{
    return a->extradata_size == b->extradata_size &&
           (a->extradata_size == 0 ||
            std::memcmp(a->extradata, b->extradata, std::size_t(a->extradata_size)) == 0);
}

bool sameFormat(const AVCodecParameters* a, const AVCodecParameters* b)
{
    if (a->codec_id != b->codec_id || !sameExtradata(a, b)) {
        return false;
    }
    if (a->codec_type == AVMEDIA_TYPE_AUDIO) {
        return a->sample_rate == b->sample_rate && a->ch_layout.nb_channels == b->ch_layout.nb_channels;
    }
    return a->width == b->width && a->height == b->height;
}

// The first samples of a source read from its index are read through the demuxer as well and
// checked against it: the demuxer hands out the packets it read while finding the streams' details
// first, with what it knew then.
constexpr int kSamplesCheckedAgainstTheIndex = 3;

// Whether the demuxer's index describes the packets of the source's one audio stream as the
// demuxer reads them, so that they can be read straight from the file: av_read_frame allocates
// three blocks a packet and a ten-minute part of the recorder holds 28,000 packets. So it is for
// an MPEG-4 file with that one stream, not encrypted, whose samples are key frames that are not
// discarded, each one frame later than the one before: a packet's times are then its sample's
// time stamp, its duration one frame, its place and size the sample's.
bool indexDescribesThePackets(const AVFormatContext* format, int streamIndex)
{
    AVStream* stream = format->streams[streamIndex];
    const AVCodecParameters* codec = stream->codecpar;
    const int count = avformat_index_get_entries_count(stream);
    if (std::strcmp(format->iformat->name, "mov,mp4,m4a,3gp,3g2,mj2") != 0 || format->nb_streams != 1 ||
        codec->codec_type != AVMEDIA_TYPE_AUDIO || codec->frame_size <= 0 ||
        count <= kSamplesCheckedAgainstTheIndex + 1 ||
        StreamSideData::find(stream, AV_PKT_DATA_ENCRYPTION_INIT_INFO, nullptr)) {
        return false;
    }
    // A sample must lie within the file, as the demuxer's own reads are kept to it.
    const int64_t fileSize = avio_size(format->pb);
    int64_t previous = AV_NOPTS_VALUE;
    for (int i = 0; i < count; ++i) {
        const AVIndexEntry* sample = avformat_index_get_entry(stream, i);
        if (sample->flags != AVINDEX_KEYFRAME || sample->size <= 0 || sample->pos < 0 ||
            sample->pos > fileSize - sample->size ||
            (previous != AV_NOPTS_VALUE && sample->timestamp - previous != codec->frame_size)) {
            return false;
        }
        previous = sample->timestamp;
    }
    return true;
}

bool samePacket(const AVPacket* read, const AVPacket* indexed, bool withDuration)
{
    return read->pts == indexed->pts && read->dts == indexed->dts && read->flags == indexed->flags &&
           read->size == indexed->size && read->pos == indexed->pos &&
           read->stream_index == indexed->stream_index && read->side_data_elems == 0 &&
           (!withDuration || read->duration == indexed->duration) &&
           std::memcmp(read->data, indexed->data, std::size_t(read->size)) == 0;
}

} // namespace

Result<std::unique_ptr<ComposerLane>, QString> ComposerLane::open(const std::vector<Source>& sources,
                                                                  AVMediaType type)
{
    std::unique_ptr<ComposerLane> lane(new ComposerLane(type));
    for (std::size_t index = 0; index < sources.size(); ++index) {
        const Source& source = sources[index];
        Input input;
        input.start = source.start;
        input.file = std::make_unique<ComposerInputFile>();
        int rc = input.file->open(source.path, kInputBufferBytes);
        input.format = input.file->format();
        if (rc >= 0) {
            rc = avformat_find_stream_info(input.format, nullptr);
        }
        if (rc < 0) {
            return makeError(QStringLiteral("%1: %2").arg(source.path, ffmpegErrorText(rc)));
        }
        input.stream = av_find_best_stream(input.format, type, -1, -1, nullptr, 0);
        if (input.stream < 0) {
            continue;
        }
        input.indexed = indexDescribesThePackets(input.format, input.stream);
        if (index == 0) {
            lane->m_firstSourceKept = true;
        }
        lane->m_inputs.push_back(std::move(input));
    }
    return lane;
}

ComposerLane::~ComposerLane() = default;

bool ComposerLane::isUniform() const
{
    return std::all_of(m_inputs.begin(), m_inputs.end(), [this](const Input& input) {
        return sameFormat(stream(input)->codecpar, firstStream()->codecpar);
    });
}

const AVStream* ComposerLane::firstStream() const
{
    return m_inputs.empty() ? nullptr : stream(m_inputs.front());
}

const AVStream* ComposerLane::orientationSource() const
{
    return m_firstSourceKept ? firstStream() : nullptr;
}

AVRational ComposerLane::timeBase() const
{
    return firstStream()->time_base;
}

qint64 ComposerLane::expectedLengthUs() const
{
    qint64 length = 0;
    for (const Input& input : m_inputs) {
        const qint64 duration = std::max<qint64>(input.format->duration, 0);
        length = input.start ? std::max(length, qint64(std::llround(*input.start * 1e6)) + duration)
                             : length + duration;
    }
    return length;
}

Result<bool, QString> ComposerLane::next(AVPacket* packet)
{
    while (m_current < m_inputs.size()) {
        if (!m_begun) {
            beginInput();
        }
        Input& input = m_inputs[m_current];
        const int rc = readPacket(input, packet);
        if (rc == AVERROR_EOF) {
            ++m_current;
            m_begun = false;
            continue;
        }
        if (rc < 0) {
            return makeError(ffmpegErrorText(rc));
        }
        if (packet->stream_index == input.stream &&
            (packet->pts != AV_NOPTS_VALUE || packet->dts != AV_NOPTS_VALUE)) {
            av_packet_rescale_ts(packet, stream(input)->time_base, timeBase());
            if (place(packet)) {
                return true;
            }
        }
        av_packet_unref(packet);
    }
    return false;
}

// The source's next packet: through the demuxer, or from its index where that describes the
// packets (the first few read through the demuxer and checked, the last one too, from where the
// demuxer reads on should the file hold more than its index).
int ComposerLane::readPacket(Input& input, AVPacket* packet)
{
    if (!input.indexed) {
        return av_read_frame(input.format, packet);
    }
    AVStream* source = stream(input);
    const int last = avformat_index_get_entries_count(source) - 1;
    if (input.nextSample < kSamplesCheckedAgainstTheIndex) {
        const int rc = av_read_frame(input.format, packet);
        AVPacket* indexed = rc >= 0 ? av_packet_alloc() : nullptr;
        input.indexed = indexed && readIndexed(input, input.nextSample, indexed) >= 0 &&
                        samePacket(packet, indexed, input.nextSample > 0);
        av_packet_free(&indexed);
        ++input.nextSample;
        return rc;
    }
    if (input.nextSample < last) {
        return readIndexed(input, input.nextSample++, packet);
    }
    input.indexed = false;
    const int64_t time = avformat_index_get_entry(source, last)->timestamp;
    if (const int rc = av_seek_frame(input.format, input.stream, time, AVSEEK_FLAG_ANY); rc < 0) {
        return rc;
    }
    AVPacket* indexed = av_packet_alloc();
    int rc = indexed ? readIndexed(input, last, indexed) : AVERROR(ENOMEM);
    if (rc >= 0) {
        rc = av_read_frame(input.format, packet);
    }
    if (rc >= 0 && !samePacket(packet, indexed, false)) {
        rc = AVERROR_INVALIDDATA;
    }
    av_packet_free(&indexed);
    return rc;
}

// Sample `index` of the source's stream into `packet`, its bytes read into the lane's buffer.
int ComposerLane::readIndexed(Input& input, int index, AVPacket* packet)
{
    AVStream* source = stream(input);
    const AVIndexEntry* sample = avformat_index_get_entry(source, index);
    m_sampleBytes.resize(std::size_t(sample->size) + AV_INPUT_BUFFER_PADDING_SIZE);
    AVIOContext* file = input.format->pb;
    if (const int64_t at = avio_seek(file, sample->pos, SEEK_SET); at < 0) {
        return int(at);
    }
    if (const int read = avio_read(file, m_sampleBytes.data(), sample->size); read != sample->size) {
        return read < 0 ? read : AVERROR_INVALIDDATA;
    }
    std::fill(m_sampleBytes.begin() + sample->size, m_sampleBytes.end(), uint8_t(0));
    av_packet_unref(packet);
    packet->data = m_sampleBytes.data();
    packet->size = sample->size;
    packet->stream_index = input.stream;
    packet->pts = sample->timestamp;
    packet->dts = sample->timestamp;
    packet->duration = source->codecpar->frame_size;
    packet->flags = AV_PKT_FLAG_KEY;
    packet->pos = sample->pos;
    return 0;
}

void ComposerLane::beginInput()
{
    m_begun = true;
    m_firstOfInput = AV_NOPTS_VALUE;
    m_keptOfInput = false;
    m_cursor = m_end;
}

// A piece that starts before zero and reaches past it, at the head of the track, keeps its packets
// from its first key frame on: those before zero are decoded but not shown (the container's edit
// list starts the track at zero), so the picture at zero is whole.
bool ComposerLane::keepsHeadBeforeZero() const
{
    const Input& input = m_inputs[m_current];
    return m_cursor == 0 && m_lastDts == AV_NOPTS_VALUE && input.start && *input.start < 0 &&
           qint64(std::llround(*input.start * 1e6)) + input.format->duration > 0;
}

bool ComposerLane::place(AVPacket* packet)
{
    const qint64 time = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
    if (m_firstOfInput == AV_NOPTS_VALUE) {
        m_firstOfInput = time;
        const std::optional<double> start = m_inputs[m_current].start;
        const qint64 at = start ? qint64(std::llround(*start / av_q2d(timeBase()))) : m_cursor;
        m_shift = at - time;
        m_keepsHead = keepsHeadBeforeZero();
    }
    if (time + m_shift < m_cursor && !m_keepsHead) {
        return false;
    }
    if (!m_keptOfInput && m_type == AVMEDIA_TYPE_VIDEO && !(packet->flags & AV_PKT_FLAG_KEY)) {
        return false;
    }
    m_keptOfInput = true;
    if (packet->pts != AV_NOPTS_VALUE) {
        packet->pts += m_shift;
    }
    if (packet->dts != AV_NOPTS_VALUE) {
        packet->dts += m_shift;
        if (m_lastDts != AV_NOPTS_VALUE && packet->dts <= m_lastDts) {
            packet->dts = m_lastDts + 1;
            packet->pts = packet->pts == AV_NOPTS_VALUE ? AV_NOPTS_VALUE : std::max(packet->pts, packet->dts);
        }
        m_lastDts = packet->dts;
    }
    m_end = std::max(m_end, time + m_shift + std::max<qint64>(packet->duration, 0));
    return true;
}
