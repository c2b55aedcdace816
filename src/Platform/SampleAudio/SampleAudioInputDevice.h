#pragma once

#include "Platform/AudioInputDevice.h"

#include <QByteArray>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

// An input device that plays a fixed run of interleaved frames, in buffers of a chosen size, on a
// thread of its own, once per start(). Paced, it delivers a buffer every buffer's duration, like a
// microphone; unpaced, as fast as the receiver takes them. After the last frame it delivers
// nothing more. Errors for open() and start() and the absence of a default input can be scripted.
class SampleAudioInputDevice : public AudioInputDevice
{
public:
    enum class Pacing
    {
        RealTime,
        Immediate
    };

    SampleAudioInputDevice(AudioStreamFormat format, QByteArray frames, int framesPerBuffer,
                           Pacing pacing = Pacing::Immediate);
    ~SampleAudioInputDevice() override;

    void setHasDefaultInput(bool present) { m_hasDefaultInput = present; }
    void setOpenError(std::optional<QString> error) { m_openError = std::move(error); }
    void setStartError(std::optional<QString> error) { m_startError = std::move(error); }

    bool hasDefaultInput() override { return m_hasDefaultInput; }
    Result<AudioStreamFormat, QString> open(int framesPerBuffer) override;
    Result<void, QString> start(BufferCallback onBuffer) override;
    void stop() override;

    // Whether every frame of the current or last run has been delivered.
    bool isFinished() const { return m_finished.load(); }
    int openCount() const { return m_openCount; }

private:
    void run(BufferCallback onBuffer);

    AudioStreamFormat m_format;
    QByteArray m_frames;
    int m_framesPerBuffer;
    Pacing m_pacing;
    bool m_hasDefaultInput = true;
    std::optional<QString> m_openError;
    std::optional<QString> m_startError;
    int m_openCount = 0;

    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopRequested = false;
    std::atomic<bool> m_finished = false;
};
