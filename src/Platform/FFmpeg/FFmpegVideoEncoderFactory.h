#pragma once

#include "Platform/VideoEncoder.h"

// Screen pieces as H.264 in MP4 through H264FileEncoder.
class FFmpegVideoEncoderFactory : public VideoEncoderFactory
{
public:
    Result<std::unique_ptr<VideoEncoder>, QString> create(const QString& path, int width,
                                                          int height) override;
};
