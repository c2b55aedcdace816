// The decoders the player and the export feed with downloaded media: a part decoded for playback
// (measured, opened at its start and read for a few seconds) and a source of a composition read
// back frame by frame, its audio and its video. The input is written to a file, as a download
// would be, and named after the container the decoder is told nothing about. A file that does not
// decode gives no decoder or an error; a decoder delivers at most the frames asked for.

extern "C" {
#include <libavutil/frame.h>
}

#include "NamedDecoder.h"
#include "Platform/FFmpeg/ComposerDecoder.h"
#include "Platform/Playback/AudioPartDecoder.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <array>
#include <cstdlib>
#include <vector>

namespace {

// A few seconds of playback at most, and as many frames of a composition's source.
constexpr int kReadCalls = 16;
constexpr int kFramesPerRead = 4096;
constexpr int kMaxComposerFrames = 64;

QString written(const QTemporaryDir& dir, const QByteArray& body)
{
    const QString path = dir.filePath(QStringLiteral("part"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(body) != body.size()) {
        std::abort();
    }
    return path;
}

void playbackPart(const QByteArray& body)
{
    const QTemporaryDir dir;
    const QUrl url = QUrl::fromLocalFile(written(dir, body));
    const std::optional<double> length = AudioPartDecoder::measure(url);
    // An unmeasured part still plays for the length the server gave it.
    const double seconds = length && *length > 0 && *length < 5 ? *length : 1.0;
    const auto decoder = AudioPartDecoder::open(url, seconds, 0);
    if (!decoder) {
        return;
    }
    std::vector<float> out;
    for (int i = 0; i < kReadCalls && !decoder->atEnd(); ++i) {
        const std::size_t before = out.size();
        const int got = decoder->read(out, kFramesPerRead);
        if (got < 0 || got > kFramesPerRead || out.size() < before) {
            std::abort();
        }
    }
}

void composerSource(const QByteArray& body, AVMediaType type)
{
    const QTemporaryDir dir;
    const auto decoder = ComposerDecoder::open(written(dir, body), type);
    if (!decoder || !*decoder) {
        return;
    }
    AVFrame* frame = av_frame_alloc();
    for (int i = 0; i < kMaxComposerFrames; ++i) {
        const auto more = (*decoder)->next(frame);
        av_frame_unref(frame);
        if (!more || !*more) {
            break;
        }
    }
    av_frame_free(&frame);
}

void composerAudio(const QByteArray& body)
{
    composerSource(body, AVMEDIA_TYPE_AUDIO);
}

void composerVideo(const QByteArray& body)
{
    composerSource(body, AVMEDIA_TYPE_VIDEO);
}

const std::array kDecoders{
    NamedDecoder{"playback_part", playbackPart},
    NamedDecoder{"composer_audio", composerAudio},
    NamedDecoder{"composer_video", composerVideo},
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return NamedDecoder::dispatch(data, size, kDecoders);
}
