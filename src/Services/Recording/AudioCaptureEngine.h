#pragma once

#include "Core/Base/Result.h"
#include "Platform/AudioInputDevice.h"
#include "Services/Recording/AudioCaptureError.h"
#include "Services/Recording/CaptureBufferProcessor.h"

#include <QObject>

#include <functional>
#include <memory>
#include <mutex>

// Turns the default microphone into 16 kHz mono signed 16-bit chunks for streaming, plus a level
// for the waveform and running statistics for the silence hint. Lives on the main thread; only the
// per-buffer path (CaptureBufferProcessor and the chunk callback) runs on the capture thread.
//
// The callbacks are set before start() and cleared after stop(): the capture thread reads them
// without a lock, which is safe because it only runs between the two.
class AudioCaptureEngine : public QObject
{
    Q_OBJECT

public:
    using ChunkCallback = std::function<void(const QByteArray&)>;
    using AmplitudeCallback = std::function<void(float)>;

    struct Stats
    {
        qint64 peakPreGain = 0;
        qint64 samples = 0;
    };

    static constexpr int kRequestedFramesPerBuffer = 8192;

    explicit AudioCaptureEngine(AudioInputDevice& device, QObject* parent = nullptr);
    ~AudioCaptureEngine() override;

    // Called on the capture thread, synchronously, once per chunk.
    void setOnChunk(ChunkCallback callback) { m_onChunk = std::move(callback); }
    // Called on the main thread, once per chunk, with the level (0...1, before the gain).
    void setOnAmplitude(AmplitudeCallback callback) { m_onAmplitude = std::move(callback); }

    // Opens the default input of this moment with a fresh converter and starts the flow. Leaves
    // the statistics alone.
    Result<void, AudioCaptureError> start();
    // Stops the flow and drops the converter; nothing is flushed. Harmless when nothing runs.
    void stop();

    void resetStats();
    Stats readStats() const;

private:
    void handleBuffer(const AudioInputBuffer& buffer);
    void recordStats(qint64 peakPreGain, qsizetype frameCount);

    AudioInputDevice& m_device;
    std::unique_ptr<CaptureBufferProcessor> m_processor;
    ChunkCallback m_onChunk;
    AmplitudeCallback m_onAmplitude;

    mutable std::mutex m_statsLock;
    qint64 m_peakMax = 0;
    qint64 m_samplesTotal = 0;
};
