/*
 * Plays the part of a screen capture without a screen: start() stores the callbacks, and the test
 * then fires them through deliver() and end(). The mutex guards the frame callback, so frames and
 * stop() may come from different threads.
 */
#pragma once

#include "Platform/ScreenCaptureSource.h"

#include <mutex>
#include <vector>

// A capture the test drives: deliver() hands a frame of one colour to the writer on the calling
// thread; end() reports the content as gone, as the capture thread would.
class ManualScreenCaptureStream : public ScreenCaptureStream
{
public:
    explicit ManualScreenCaptureStream(std::optional<QString> startError)
        : m_startError(std::move(startError))
    {}

    Result<void, QString> start(const ScreenCaptureTarget& target, int maxFramesPerSecond,
                                FrameCallback onFrame, EndCallback onEnded) override
    {
        // A refused start stores no callbacks, so deliver() and end() then do nothing.
        if (m_startError) {
            return makeError(*m_startError);
        }
        const std::lock_guard lock(m_mutex);
        m_target = target;
        m_maxFramesPerSecond = maxFramesPerSecond;
        m_onFrame = std::move(onFrame);
        m_onEnded = std::move(onEnded);
        return {};
    }
    void stop() override
    {
        const std::lock_guard lock(m_mutex);
        // The end callback is kept, so end() still reports after a stop.
        m_onFrame = nullptr;
    }

    void deliver(int width, int height, uchar shade, qint64 timestampUs)
    {
        // Four bytes per pixel, all set to the shade. The buffer lives only for this call, so the
        // callback must copy what it wants to keep.
        std::vector<uchar> pixels(std::size_t(width) * std::size_t(height) * 4, shade);
        // Held during the callback: stop() waits for a running frame, and the callback must not
        // call stop() itself.
        const std::lock_guard lock(m_mutex);
        if (m_onFrame) {
            m_onFrame(ScreenFrame{pixels.data(), width, height, width * 4, timestampUs, true});
        }
    }
    void end()
    {
        if (m_onEnded) {
            m_onEnded(QStringLiteral("the window was closed"));
        }
    }
    int maxFramesPerSecond() const { return m_maxFramesPerSecond; }

private:
    std::optional<QString> m_startError;
    std::mutex m_mutex;
    ScreenCaptureTarget m_target;
    int m_maxFramesPerSecond = 0;
    FrameCallback m_onFrame;
    EndCallback m_onEnded;
};
