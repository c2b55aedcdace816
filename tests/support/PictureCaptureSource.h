/*
 * Hands each stream the source's picture, which the stream delivers as a single frame from inside
 * start, before start returns.
 */
#pragma once

#include "Platform/ScreenCaptureSource.h"

#include <QImage>

// A capture source with hand-written windows; every stream hands over one picture.
class PictureCaptureSource : public ScreenCaptureSource
{
public:
    QList<ScreenCaptureTarget> windows;
    // Must be set before createStream: a stream keeps the picture it was created with.
    QImage picture;

    QList<ScreenCaptureTarget> targets() override { return windows; }
    std::unique_ptr<ScreenCaptureStream> createStream() override { return std::make_unique<Stream>(picture); }

private:
    class Stream : public ScreenCaptureStream
    {
    public:
        explicit Stream(QImage picture) : m_picture(std::move(picture)) {}
        Result<void, QString> start(const ScreenCaptureTarget&, int, FrameCallback onFrame,
                                    EndCallback) override
        {
            ScreenFrame frame;
            // The frame borrows the stream's pixels and owns nothing, so a receiver that needs
            // them after the stream is gone must copy them.
            frame.pixels = m_picture.constBits();
            frame.width = m_picture.width();
            frame.height = m_picture.height();
            frame.bytesPerLine = int(m_picture.bytesPerLine());
            onFrame(frame);
            return {};
        }
        void stop() override {}

    private:
        QImage m_picture;
    };
};
