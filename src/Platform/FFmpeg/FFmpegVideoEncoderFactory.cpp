/*
 * Forwards to H264FileEncoder::create, which checks the size but leaves creating the file to
 * begin().
 */
#include "Platform/FFmpeg/FFmpegVideoEncoderFactory.h"

#include "Platform/FFmpeg/H264FileEncoder.h"

Result<std::unique_ptr<VideoEncoder>, QString> FFmpegVideoEncoderFactory::create(const QString& path,
                                                                                 int width, int height)
{
    return H264FileEncoder::create(path, width, height);
}
