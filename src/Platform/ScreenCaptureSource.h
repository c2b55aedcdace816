#pragma once

#include "Core/Base/Result.h"
#include "Platform/ScreenCaptureTarget.h"
#include "Platform/ScreenFrame.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

// One running capture of a window or screen. Frames arrive on the capture's own thread, at most
// as often as asked, with the pointer drawn in; the callbacks must not block.
class ScreenCaptureStream
{
public:
    using FrameCallback = std::function<void(const ScreenFrame&)>;
    // The capture ended by itself (the window was closed, the screen went away, the desktop stopped
    // sharing); the reason is a sentence of the interface language, shown to the user.
    using EndCallback = std::function<void(const QString& reason)>;

    virtual ~ScreenCaptureStream() = default;

    // Returns once the capture is under way, or with the reason it could not start (a sentence of
    // the interface language); a capture whose first picture cannot come ends through onEnded.
    virtual Result<void, QString> start(const ScreenCaptureTarget& target, int maxFramesPerSecond,
                                        FrameCallback onFrame, EndCallback onEnded) = 0;
    // No callback runs once it returns. Safe to call twice.
    virtual void stop() = 0;
};

// The windows and screens that can be recorded, and captures of them.
class ScreenCaptureSource
{
public:
    virtual ~ScreenCaptureSource() = default;

    // Top-level windows of other applications (this process's own are left out) and every screen.
    virtual QList<ScreenCaptureTarget> targets() = 0;
    virtual std::unique_ptr<ScreenCaptureStream> createStream() = 0;
};
