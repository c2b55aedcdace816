#pragma once

#include "Core/Base/Result.h"
#include "Platform/ScreenFrame.h"

#include <QCoroTask>
#include <QString>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

class VideoEncoder;
class VideoEncoderFactory;

// Writes the frames of one screen piece into one MP4 file on a thread of its own
// ("kestro.meeting-screen"). Only complete frames count; the first one starts the file and its
// time is the file's time zero. The input is live: a frame that finds every one of the few
// waiting places taken is dropped at once, never waited for. finish() answers whether the file
// was completed: false at once when no frame ever started it.
class VideoWriter
{
public:
    static constexpr int kQueueDepth = 6;

    static Result<std::unique_ptr<VideoWriter>, QString> create(VideoEncoderFactory& encoders,
                                                                const QString& path, int width, int height);
    ~VideoWriter();

    VideoWriter(const VideoWriter&) = delete;
    VideoWriter& operator=(const VideoWriter&) = delete;

    // The capture thread's output: copies the frame into a free place or drops it.
    void append(const ScreenFrame& frame);
    // Every frame appended before is handled first. Later calls answer what the first answered.
    QCoro::Task<bool> finish();
    // The same, waiting on the calling thread.
    bool finishNow();

    qint64 droppedFrames() const;

private:
    struct Slot
    {
        std::vector<uchar> pixels;
        ScreenFrame frame;
    };

    explicit VideoWriter(std::unique_ptr<VideoEncoder> encoder);
    void run();
    void write(Slot& slot);

    std::unique_ptr<VideoEncoder> m_encoder;
    bool m_started = false;
    bool m_failed = false;
    qint64 m_timeZeroUs = 0;

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::vector<std::unique_ptr<Slot>> m_free;
    std::deque<std::unique_ptr<Slot>> m_waiting;
    bool m_finishRequested = false;
    std::optional<bool> m_finishResult;
    std::condition_variable m_finished;
    qint64 m_dropped = 0;
    std::thread m_thread;
};
