#pragma once

#include "Platform/AudioInputDevice.h"

#include <mutex>
#include <vector>

// An input device the test drives by hand: deliver() hands a buffer to the recorder on the
// calling thread, as a capture thread would; end() reports the device as gone.
class ManualAudioInputDevice : public AudioInputDevice
{
public:
    explicit ManualAudioInputDevice(AudioStreamFormat format) : m_format(format) {}

    void setOpenError(QString error) { m_openError = std::move(error); }

    bool hasDefaultInput() override { return true; }
    Result<AudioStreamFormat, QString> open(int) override
    {
        if (!m_openError.isEmpty()) {
            return makeError(m_openError);
        }
        return m_format;
    }
    Result<void, QString> start(BufferCallback onBuffer) override
    {
        const std::lock_guard lock(m_mutex);
        m_onBuffer = std::move(onBuffer);
        return {};
    }
    void stop() override
    {
        const std::lock_guard lock(m_mutex);
        m_onBuffer = nullptr;
        ++m_stopCount;
    }
    void setEndCallback(EndCallback onEnded) override { m_onEnded = std::move(onEnded); }

    // Interleaved float frames in the device's format.
    void deliver(const std::vector<float>& frames)
    {
        const std::lock_guard lock(m_mutex);
        if (m_onBuffer) {
            m_onBuffer(
                AudioInputBuffer{frames.data(), qsizetype(frames.size()) / m_format.channelCount, m_format});
        }
    }
    void end()
    {
        if (m_onEnded) {
            m_onEnded();
        }
    }
    bool isRunning()
    {
        const std::lock_guard lock(m_mutex);
        return bool(m_onBuffer);
    }
    int stopCount() const { return m_stopCount; }

private:
    AudioStreamFormat m_format;
    QString m_openError;
    std::mutex m_mutex;
    BufferCallback m_onBuffer;
    EndCallback m_onEnded;
    int m_stopCount = 0;
};
