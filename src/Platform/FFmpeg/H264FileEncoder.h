#pragma once

#include "Platform/VideoEncoder.h"

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;

// H.264 (libx264) in MP4 through FFmpeg. Pictures are converted from BGRA to YUV 4:2:0 and
// scaled to the file's size by libswscale; timestamps are milliseconds from the first picture,
// so the frame rate follows the capture. The index is moved to the front when finishing.
class H264FileEncoder : public VideoEncoder
{
public:
    static constexpr int kBitRate = 1500000;
    static constexpr int kFrameRate = 15;
    static constexpr int kMaxKeyInterval = 60;

    static Result<std::unique_ptr<VideoEncoder>, QString> create(const QString& path, int width, int height);
    ~H264FileEncoder() override;

    Result<void, QString> begin() override;
    Result<void, QString> encode(const ScreenFrame& frame, qint64 presentationUs) override;
    Result<void, QString> finish() override;

private:
    H264FileEncoder(QString path, int width, int height);
    Result<void, QString> send(AVFrame* frame);
    void release();

    QString m_path;
    int m_width;
    int m_height;
    AVFormatContext* m_format = nullptr;
    AVCodecContext* m_codec = nullptr;
    AVFrame* m_frame = nullptr;
    AVPacket* m_packet = nullptr;
    SwsContext* m_scaler = nullptr;
    qint64 m_lastPts = -1;
};
