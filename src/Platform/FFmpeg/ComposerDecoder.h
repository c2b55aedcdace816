#pragma once

#include "Core/Base/Result.h"

#include <QString>

#include <algorithm>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

// One source file of a composition read back as frames: the file's first stream of a type,
// decoded in order, the decoder drained at the end of the file.
class ComposerDecoder
{
public:
    // None when the file has no stream of the type; the error names a file that cannot be read.
    static Result<std::unique_ptr<ComposerDecoder>, QString> open(const QString& path, AVMediaType type);
    ~ComposerDecoder();
    ComposerDecoder(const ComposerDecoder&) = delete;
    ComposerDecoder& operator=(const ComposerDecoder&) = delete;

    const AVStream* stream() const { return m_format->streams[m_stream]; }
    const AVCodecContext* codec() const { return m_decoder; }
    // The file's length, in microseconds; 0 when unknown.
    qint64 durationUs() const { return std::max<qint64>(m_format->duration, 0); }

    // The next frame into `frame`; false after the last one.
    Result<bool, QString> next(AVFrame* frame);

private:
    ComposerDecoder() = default;

    AVFormatContext* m_format = nullptr;
    AVCodecContext* m_decoder = nullptr;
    AVPacket* m_packet = nullptr;
    int m_stream = -1;
    bool m_drained = false;
};
