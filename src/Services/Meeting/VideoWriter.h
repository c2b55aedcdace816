#pragma once

#include "Core/Base/Result.h"
#include "Platform/ScreenFrame.h"

#include <QCoroTask>
#include <QString>

#include "Core/Base/SpscRing.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <semaphore>
#include <thread>
#include <vector>

class VideoEncoder;
class VideoEncoderFactory;

// Writes the frames of one screen piece into one MP4 file on a thread of its own
// ("kestro.meeting-screen"). Only complete frames count; the first one starts the file and its
// time is the file's time zero. The input is live: a frame that finds every one of the few
// waiting places taken is dropped at once, never waited for. finish() answers whether the file
// was completed: false at once when no frame ever started it.
//
// The capture thread takes no lock: the places travel between it and the writer's thread through
// two lock-free rings, and a place's memory is allocated once (again only for a larger picture).
class VideoWriter
{
public:
    static constexpr int kQueueDepth = 6;

    static Result<std::unique_ptr<VideoWriter>, QString> create(VideoEncoderFactory& encoders,
                                                                const QString& path, int width, int height);
    ~VideoWriter();

    VideoWriter(const VideoWriter&) = delete;
    VideoWriter& operator=(const VideoWriter&) = delete;

    // The capture thread's output (one thread): copies the frame into a free place or drops it.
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

    VideoWriter(std::unique_ptr<VideoEncoder> encoder, int width, int height);
    void run();
    void write(Slot& slot);

    std::unique_ptr<VideoEncoder> m_encoder;
    bool m_started = false;
    bool m_failed = false;
    qint64 m_timeZeroUs = 0;

    std::vector<Slot> m_slots;
    // Indices of m_slots: free ones from the writer to the capture, filled ones the other way.
    SpscRing<int> m_free;
    SpscRing<int> m_filled;
    std::counting_semaphore<kQueueDepth + 1> m_wake{0};
    std::atomic<bool> m_finishRequested = false;
    std::atomic<qint64> m_dropped = 0;

    std::mutex m_finishMutex;
    std::optional<bool> m_finishResult;
    std::condition_variable m_finished;
    std::thread m_thread;
};
