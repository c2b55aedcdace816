#pragma once

#include "Platform/AudioFileWriter.h"

struct AVAudioFifo;
struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;

// AAC-LC, one channel, in an MPEG-4 audio file (.m4a) through FFmpeg's own encoder. The blocks
// given are repacked into the encoder's frames of 1024 samples. The file is fragmented (an empty
// index first, then a fragment about every second), so whatever reached the disk stays playable
// when the writing ends early; close() writes the rest and the closing index.
class AacFileWriter : public AudioFileWriter
{
public:
    static Result<std::unique_ptr<AudioFileWriter>, QString> create(const QString& path, int sampleRate,
                                                                    int bitRate);
    ~AacFileWriter() override;

    Result<void, QString> write(const float* samples, qsizetype count) override;
    Result<void, QString> close() override;

private:
    AacFileWriter() = default;
    Result<void, QString> open(const QString& path, int sampleRate, int bitRate);
    Result<void, QString> encodeWaiting(bool all);
    Result<void, QString> send(AVFrame* frame);
    void release();

    AVFormatContext* m_format = nullptr;
    AVCodecContext* m_codec = nullptr;
    AVAudioFifo* m_fifo = nullptr;
    AVFrame* m_frame = nullptr;
    AVPacket* m_packet = nullptr;
    qint64 m_nextPts = 0;
    bool m_failed = false;
};
