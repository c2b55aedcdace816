#pragma once

#include <vector>

struct AVFilterContext;
struct AVFilterGraph;
struct AVFrame;

// Changes the speed of playback-format audio without changing its pitch, through libavfilter's
// "atempo" filter. At rate 1 the audio passes through untouched.
class TempoStretcher
{
public:
    explicit TempoStretcher(double rate);
    ~TempoStretcher();
    TempoStretcher(const TempoStretcher&) = delete;
    TempoStretcher& operator=(const TempoStretcher&) = delete;

    double rate() const { return m_rate; }
    bool isValid() const { return m_rate == 1.0 || m_sink; }

    // Feeds `input` (interleaved frames) and appends whatever the filter gives back to `output`;
    // an empty input at the end of the queue drains the filter.
    void process(const std::vector<float>& input, std::vector<float>& output, bool drain);

private:
    void pull(std::vector<float>& output);

    double m_rate = 1.0;
    long long m_nextPts = 0;
    AVFilterGraph* m_graph = nullptr;
    AVFilterContext* m_source = nullptr;
    AVFilterContext* m_sink = nullptr;
    AVFrame* m_frame = nullptr;
};
