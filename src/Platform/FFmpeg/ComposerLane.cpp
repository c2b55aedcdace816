#include "Platform/FFmpeg/ComposerLane.h"

#include "Platform/FFmpeg/PrivateFile.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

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

} // namespace

Result<std::unique_ptr<ComposerLane>, QString> ComposerLane::open(const std::vector<Source>& sources,
                                                                  AVMediaType type)
{
    std::unique_ptr<ComposerLane> lane(new ComposerLane(type));
    for (std::size_t index = 0; index < sources.size(); ++index) {
        const Source& source = sources[index];
        Input input;
        input.start = source.start;
        const QByteArray path = QFile::encodeName(source.path);
        int rc = avformat_open_input(&input.format, path.constData(), nullptr, nullptr);
        if (rc >= 0) {
            rc = avformat_find_stream_info(input.format, nullptr);
        }
        if (rc < 0) {
            avformat_close_input(&input.format);
            return makeError(QStringLiteral("%1: %2").arg(source.path, ffmpegErrorText(rc)));
        }
        input.stream = av_find_best_stream(input.format, type, -1, -1, nullptr, 0);
        if (input.stream < 0) {
            avformat_close_input(&input.format);
            continue;
        }
        if (index == 0) {
            lane->m_firstSourceKept = true;
        }
        lane->m_inputs.push_back(input);
    }
    return lane;
}

ComposerLane::~ComposerLane()
{
    for (Input& input : m_inputs) {
        avformat_close_input(&input.format);
    }
}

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
        const Input& input = m_inputs[m_current];
        const int rc = av_read_frame(input.format, packet);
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
