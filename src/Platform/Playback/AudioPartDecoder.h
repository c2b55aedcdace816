#pragma once

#include "Platform/Playback/PlaybackFormat.h"

#include <QUrl>

#include <memory>
#include <optional>
#include <vector>

struct AVChannelLayout;
struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct SwrContext;

// Decodes one audio part into the playback format, from an exact position to its measured
// length: samples before the position are dropped, samples past the length are cut and a part
// that decodes short is filled with silence, so parts placed end to end keep the time line.
class AudioPartDecoder
{
public:
    // None when the address cannot be opened or holds no audio stream.
    static std::unique_ptr<AudioPartDecoder> open(const QUrl& url, double length, double from);
    // The part's length in seconds without the encoder's priming; none when it cannot be read.
    static std::optional<double> measure(const QUrl& url);
    ~AudioPartDecoder();

    // Appends up to `frames` frames to `out`; fewer only at the part's end. Returns the count.
    int read(std::vector<float>& out, int frames);
    bool atEnd() const { return m_position >= m_lengthFrames; }

private:
    AudioPartDecoder() = default;
    bool openInput(const QUrl& url);
    bool readPriming();
    bool configureResampler(const AVChannelLayout& layout, int format, int rate);
    bool start(const QUrl& url, double length, double from);
    bool decodeMore();
    void take(const AVFrame* frame);

    AVFormatContext* m_format = nullptr;
    AVCodecContext* m_codec = nullptr;
    SwrContext* m_resampler = nullptr;
    // What the resampler was made for: a frame that differs makes it anew.
    int m_sourceRate = 0;
    int m_sourceFormat = -1;
    int m_sourceChannels = 0;
    AVFrame* m_frame = nullptr;
    AVPacket* m_packet = nullptr;
    int m_stream = -1;
    // The encoder's priming at the start of the stream that no edit list takes away, in seconds,
    // and the stream's first packet, read to find it out and still to be decoded.
    double m_priming = 0;
    bool m_holdsFirstPacket = false;
    bool m_inputDone = false;
    // Frames of the part delivered or dropped so far, and the frames waiting to be delivered.
    qint64 m_position = 0;
    qint64 m_lengthFrames = 0;
    qint64 m_decodedUntil = 0;
    bool m_placed = false;
    std::vector<float> m_pending;
    std::size_t m_pendingOffset = 0;
};
