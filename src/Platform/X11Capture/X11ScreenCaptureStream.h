#pragma once

#include "Platform/ScreenCaptureSource.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

struct _XDisplay;
struct _XImage;

// Captures a window or a screen region on a thread of its own with a private X connection:
// pictures are read into shared memory (XShm); a window is redirected off-screen while recorded
// (XComposite), so windows in front of it do not show; the pointer is drawn in from XFixes. A
// window that is closed ends the capture.
class X11ScreenCaptureStream : public ScreenCaptureStream
{
public:
    X11ScreenCaptureStream() = default;
    ~X11ScreenCaptureStream() override;

    Result<void, QString> start(const ScreenCaptureTarget& target, int maxFramesPerSecond,
                                FrameCallback onFrame, EndCallback onEnded) override;
    void stop() override;

private:
    void run(int intervalMs);
    bool captureOnce(bool deliver);
    bool windowExists();
    bool ensureImage(int width, int height);
    void releaseImage();
    void drawPointer(int originX, int originY);

    ScreenCaptureTarget m_target;
    FrameCallback m_onFrame;
    EndCallback m_onEnded;
    _XDisplay* m_display = nullptr;
    _XImage* m_image = nullptr;
    void* m_shmInfo = nullptr;
    bool m_redirected = false;
    bool m_hasFixes = false;

    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopRequested = false;
};
