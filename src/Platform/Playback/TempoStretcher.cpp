/*
 * Runs interleaved samples through a small libavfilter graph, source to tempo filter to sink, and
 * collects what comes out. The graph is built once for a fixed rate, so another rate needs another
 * object. When there is no graph, because the rate is 1 or building it failed, the input is copied
 * through unchanged.
 */
#include "Platform/Playback/TempoStretcher.h"

#include "Platform/Playback/PlaybackFormat.h"

#include <QByteArray>

#include <cstring>

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
#include <libavutil/samplefmt.h>
}

TempoStretcher::TempoStretcher(double rate) : m_rate(rate)
{
    if (rate == 1.0) {
        return;
    }
    m_graph = avfilter_graph_alloc();
    if (m_graph) {
        // One stream of a few thousand samples per call: a thread pool (one thread per core) only
        // adds threads that wait.
        m_graph->nb_threads = 1;
    }
    // Has to match the frames made in process(). The time base of one sample makes timestamps
    // plain frame counts.
    const QByteArray source = QByteArrayLiteral("sample_rate=") +
                              QByteArray::number(PlaybackFormat::kSampleRate) +
                              ":sample_fmt=flt:channel_layout=stereo:time_base=1/" +
                              QByteArray::number(PlaybackFormat::kSampleRate);
    // Three decimals reach the filter: 1.25 becomes "tempo=1.250".
    const QByteArray tempo = QByteArrayLiteral("tempo=") + QByteArray::number(rate, 'f', 3);
    AVFilterContext* stretch = nullptr;
    // The chain stops at the first step that fails, so no later step sees a null graph or filter.
    const bool built = m_graph &&
                       avfilter_graph_create_filter(&m_source, avfilter_get_by_name("abuffer"), "in",
                                                    source.constData(), nullptr, m_graph) >= 0 &&
                       avfilter_graph_create_filter(&stretch, avfilter_get_by_name("atempo"), "tempo",
                                                    tempo.constData(), nullptr, m_graph) >= 0 &&
                       avfilter_graph_create_filter(&m_sink, avfilter_get_by_name("abuffersink"), "out",
                                                    nullptr, nullptr, m_graph) >= 0 &&
                       avfilter_link(m_source, 0, stretch, 0) >= 0 &&
                       avfilter_link(stretch, 0, m_sink, 0) >= 0 &&
                       avfilter_graph_config(m_graph, nullptr) >= 0;
    if (!built) {
        // Frees the filters along with the graph, so the pointers to them are cleared too; a null
        // m_sink is what makes isValid() false and process() pass audio through.
        avfilter_graph_free(&m_graph);
        m_source = nullptr;
        m_sink = nullptr;
        return;
    }
    m_frame = av_frame_alloc();
}

TempoStretcher::~TempoStretcher()
{
    // Both calls accept null, as they find it at rate 1.
    av_frame_free(&m_frame);
    avfilter_graph_free(&m_graph);
}

void TempoStretcher::process(const std::vector<float>& input, std::vector<float>& output, bool drain)
{
    if (!m_sink) {
        output.insert(output.end(), input.begin(), input.end());
        return;
    }
    // Samples of both channels are counted in the vector: 2048 floats are 1024 frames.
    const int frames = int(input.size() / PlaybackFormat::kChannels);
    if (frames > 0) {
        AVFrame* frame = av_frame_alloc();
        frame->format = AV_SAMPLE_FMT_FLT;
        frame->sample_rate = PlaybackFormat::kSampleRate;
        av_channel_layout_default(&frame->ch_layout, PlaybackFormat::kChannels);
        frame->nb_samples = frames;
        frame->pts = m_nextPts;
        // Moves on even if the frame is refused below, so later frames keep their place in time:
        // blocks of 1024 frames start at 0, 1024, 2048.
        m_nextPts += frames;
        // A frame the filter refuses is left out of the output: playback goes on with the next.
        if (av_frame_get_buffer(frame, 0) >= 0) {
            std::memcpy(frame->data[0], input.data(), input.size() * sizeof(float));
            static_cast<void>(av_buffersrc_add_frame(m_source, frame));
        }
        // An accepted frame has handed its buffer to the filter and only the empty shell is freed;
        // a refused one is freed with its data.
        av_frame_free(&frame);
    }
    if (drain) {
        // A null frame marks the end of the input, which makes the filter release what it still
        // holds. The graph takes no more audio after that.
        static_cast<void>(av_buffersrc_add_frame(m_source, nullptr));
    }
    pull(output);
}

void TempoStretcher::pull(std::vector<float>& output)
{
    // Ends when the filter needs more input, is drained or fails. One call may yield no frame or
    // several, since the filter collects samples before it can stretch them.
    while (av_buffersink_get_frame(m_sink, m_frame) >= 0) {
        const auto* samples = reinterpret_cast<const float*>(m_frame->data[0]);
        output.insert(output.end(), samples,
                      samples + std::ptrdiff_t(m_frame->nb_samples) * PlaybackFormat::kChannels);
        av_frame_unref(m_frame);
    }
}
