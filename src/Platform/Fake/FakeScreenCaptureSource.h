#pragma once

#include "Platform/ScreenCaptureSource.h"

#include <QImage>

#include <mutex>
#include <optional>
#include <vector>

// A capture the test drives: given a picture it hands that over once as it starts; deliver()
// hands a frame of one colour to the capture's user on the calling thread; end() reports the
// content as gone, as the capture thread would.
class FakeScreenCaptureStream : public ScreenCaptureStream
{
public:
    FakeScreenCaptureStream(std::optional<QString> startError, QImage picture)
        : m_startError(std::move(startError)), m_picture(std::move(picture))
    {}

    Result<void, QString> start(const ScreenCaptureTarget&, int maxFramesPerSecond, FrameCallback onFrame,
                                EndCallback onEnded) override
    {
        if (m_startError) {
            return makeError(*m_startError);
        }
        {
            const std::lock_guard lock(m_mutex);
            m_maxFramesPerSecond = maxFramesPerSecond;
            m_onFrame = onFrame;
            m_onEnded = std::move(onEnded);
        }
        if (!m_picture.isNull()) {
            onFrame(ScreenFrame{m_picture.constBits(), m_picture.width(), m_picture.height(),
                                int(m_picture.bytesPerLine()), 0, true});
        }
        return {};
    }
    void stop() override
    {
        const std::lock_guard lock(m_mutex);
        m_onFrame = nullptr;
    }

    void deliver(int width, int height, uchar shade, qint64 timestampUs)
    {
        std::vector<uchar> pixels(std::size_t(width) * std::size_t(height) * 4, shade);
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
    QImage m_picture;
    std::mutex m_mutex;
    int m_maxFramesPerSecond = 0;
    FrameCallback m_onFrame;
    EndCallback m_onEnded;
};

// Lists the windows it is given and hands out FakeScreenCaptureStreams, keeping a pointer to the
// latest: each hands over `picture` when there is one, and fails to start with `startError`.
class FakeScreenCaptureSource : public ScreenCaptureSource
{
public:
    QList<ScreenCaptureTarget> windows;
    QImage picture;
    std::optional<QString> startError;
    FakeScreenCaptureStream* latest = nullptr;

    QList<ScreenCaptureTarget> targets() override { return windows; }
    std::unique_ptr<ScreenCaptureStream> createStream() override
    {
        auto stream = std::make_unique<FakeScreenCaptureStream>(startError, picture);
        latest = stream.get();
        return stream;
    }
};
