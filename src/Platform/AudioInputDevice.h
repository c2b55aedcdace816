#pragma once

#include "Core/Base/Result.h"
#include "Platform/AudioInputBuffer.h"
#include "Platform/AudioStreamFormat.h"

#include <QString>

#include <functional>

// The system's default microphone. One recording is open() (connect and learn the device's own
// format), start() (buffers begin to flow), stop() (nothing flows any more once it returns).
// Every open() looks at the default input of that moment.
//
// The buffer callback runs on the device's capture thread. It must not block, allocate in a loop
// or log; it receives the device's memory, valid only for the duration of the call.
class AudioInputDevice
{
public:
    using BufferCallback = std::function<void(const AudioInputBuffer&)>;
    using EndCallback = std::function<void()>;

    virtual ~AudioInputDevice() = default;

    // Whether a default input exists at all: the closest this platform has to "the application may
    // use the microphone".
    virtual bool hasDefaultInput() = 0;

    // Connects to the default input and returns its format; `framesPerBuffer` is the buffer size
    // asked for (devices may deliver other sizes). Errors are the system's own descriptions.
    virtual Result<AudioStreamFormat, QString> open(int framesPerBuffer) = 0;

    // Starts delivering buffers to `onBuffer` on the capture thread. Requires a successful open().
    virtual Result<void, QString> start(BufferCallback onBuffer) = 0;

    // Stops delivery and closes the device. Safe to call at any time, also twice.
    virtual void stop() = 0;

    // Called once, on the capture thread, when a started stream ends by itself (the device was
    // removed, the sound server went away). Set before start(); devices that cannot end by
    // themselves never call it.
    virtual void setEndCallback(EndCallback onEnded) { static_cast<void>(onEnded); }
};
