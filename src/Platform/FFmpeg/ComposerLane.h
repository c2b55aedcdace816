#pragma once

#include "Platform/FFmpeg/ComposerInputFile.h"
#include "Platform/FFmpeg/ComposerSource.h"

#include <memory>
#include <optional>
#include <vector>

// One track of a composed file: its source files in order, each with the time on the output's
// time line where it should begin (none: right after the previous one). Reads the sources'
// packets one at a time, moved onto that time line and kept from overlapping what is already
// placed, in the time base of the first source.
class ComposerLane : public ComposerSource
{
public:
    struct Source
    {
        QString path;
        // Seconds on the output's time line (a negative start cuts the seconds before zero off);
        // none for right after the previous source.
        std::optional<double> start;
    };

    // Opens every source and picks its first stream of the type; a source without one is left
    // out. The error names the file that could not be opened.
    static Result<std::unique_ptr<ComposerLane>, QString> open(const std::vector<Source>& sources,
                                                               AVMediaType type);
    ~ComposerLane() override;

    bool isEmpty() const { return m_inputs.empty(); }
    // Whether every source's stream has the first one's codec and format.
    bool isUniform() const;
    const AVStream* firstStream() const;
    const AVCodecParameters* codecParameters() const override { return firstStream()->codecpar; }
    // The first source's stream, when that source has one.
    const AVStream* orientationSource() const override;
    AVRational timeBase() const override;
    qint64 expectedLengthUs() const override;
    // In the time base of the first source. A packet read from the index borrows the lane's
    // bytes: it has no buffer of its own and holds until the next call.
    Result<bool, QString> next(AVPacket* packet) override;

private:
    struct Input
    {
        std::unique_ptr<ComposerInputFile> file;
        AVFormatContext* format = nullptr;
        int stream = -1;
        std::optional<double> start;
        // Whether the samples after the first are read straight from the demuxer's index, and the
        // next one to read so.
        bool indexed = false;
        int nextSample = 0;
    };

    explicit ComposerLane(AVMediaType type) : m_type(type) {}
    AVStream* stream(const Input& input) const { return input.format->streams[input.stream]; }
    void beginInput();
    int readPacket(Input& input, AVPacket* packet);
    int readIndexed(Input& input, int index, AVPacket* packet);
    bool place(AVPacket* packet);
    bool keepsHeadBeforeZero() const;

    AVMediaType m_type;
    std::vector<Input> m_inputs;
    std::size_t m_current = 0;
    bool m_begun = false;
    bool m_firstSourceKept = false;
    // Where the current input's first packet lands, minus that packet's own time.
    qint64 m_shift = 0;
    qint64 m_firstOfInput = AV_NOPTS_VALUE;
    bool m_keptOfInput = false;
    bool m_keepsHead = false;
    // The lane's end when the current input began, and the end of what is placed so far.
    qint64 m_cursor = 0;
    qint64 m_end = 0;
    qint64 m_lastDts = AV_NOPTS_VALUE;
    // The bytes of the last sample read from the index, which its packet borrows.
    std::vector<uint8_t> m_sampleBytes;
};
