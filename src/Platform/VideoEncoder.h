#pragma once

#include "Core/Base/Result.h"
#include "Platform/ScreenFrame.h"

#include <QString>

#include <memory>

// An H.264 video file in MP4 being written: begin() creates the file, encode() appends pictures
// (scaled to the file's size) at their time from the start, finish() writes what the encoder
// still holds and the index (placed at the front of the file). Used by one thread at a time.
class VideoEncoder
{
public:
    virtual ~VideoEncoder() = default;

    virtual Result<void, QString> begin() = 0;
    virtual Result<void, QString> encode(const ScreenFrame& frame, qint64 presentationUs) = 0;
    virtual Result<void, QString> finish() = 0;
};

// Makes the encoders of screen pieces: 1.5 Mbit/s on average, 15 frames a second expected, a
// key frame at least every 60 frames.
class VideoEncoderFactory
{
public:
    virtual ~VideoEncoderFactory() = default;

    // Fails for a size the encoder refuses (zero, odd) or when no H.264 encoder exists. Nothing
    // is written to `path` until begin().
    virtual Result<std::unique_ptr<VideoEncoder>, QString> create(const QString& path, int width,
                                                                  int height) = 0;
};
