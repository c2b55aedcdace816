#pragma once

#include "Core/Base/Scheduler.h"
#include "Platform/ScreenCaptureSource.h"

#include <QMetaObject>

#include <memory>

class ScreenCastSession;

// Reads the screen cast session's PipeWire node on a PipeWire thread loop of its own
// ("kestro.screencast"): the stream asks for 32-bit BGRx or BGRA pictures in shared memory, at
// most as often as asked, and hands each one over as it comes; the newest one is kept and handed
// over again at that rate while the desktop sends none (it sends only changes). start() returns
// once the stream is connected; a first picture that does not come within ten seconds, a stream
// that errs or is taken away, or a session the desktop ends, ends the capture through its end
// callback; stop() also closes the session, so the desktop stops sharing. The ten seconds
// are counted by `scheduler` on the thread that starts the capture.
class PipeWireScreenCaptureStream : public ScreenCaptureStream
{
public:
    static constexpr std::chrono::seconds kFirstPictureCeiling{10};

    explicit PipeWireScreenCaptureStream(ScreenCastSession& session, Scheduler scheduler = timerScheduler());
    ~PipeWireScreenCaptureStream() override;

    Result<void, QString> start(const ScreenCaptureTarget& target, int maxFramesPerSecond,
                                FrameCallback onFrame, EndCallback onEnded) override;
    void stop() override;

    struct Loop;

private:
    ScreenCastSession& m_session;
    Scheduler m_scheduler;
    std::unique_ptr<Loop> m_loop;
    // The context of the first picture's ceiling: it goes with the capture.
    std::unique_ptr<QObject> m_ceiling;
    QMetaObject::Connection m_sessionEnded;
};
