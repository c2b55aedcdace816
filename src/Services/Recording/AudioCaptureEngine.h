#pragma once

#include "Core/Base/Result.h"
#include "Core/Base/SpscRing.h"
#include "Platform/AudioInputDevice.h"
#include "Services/Recording/AudioCaptureError.h"
#include "Services/Recording/CaptureBufferProcessor.h"

#include <QObject>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>

// Turns the default microphone into 16 kHz mono signed 16-bit chunks for streaming, plus a level
// for the waveform and running statistics for the silence hint. Lives on the main thread; only the
// per-buffer path (CaptureBufferProcessor, the chunk callback, the statistics and the level ring)
// runs on the capture thread, and it never blocks: no lock, no allocation, no posted event.
//
// The levels cross to the main thread through a ring that a display-rate timer empties, so the
// main thread hears of them at most once per display frame however short the device's buffers.
//
// The chunk callback is set before start() and cleared after stop(): the capture thread reads it
// without a lock, which is safe because it only runs between the two. A signal would take a lock
// on that thread, so the chunks alone come through a callback.
class AudioCaptureEngine : public QObject
{
    Q_OBJECT

public:
    using ChunkCallback = std::function<void(const QByteArray&)>;

    struct Stats
    {
        qint64 peakPreGain = 0;
        qint64 samples = 0;
        // The loudest chunk's level (the waveform's, before the gain).
        float loudestLevel = 0;
    };

    static constexpr int kRequestedFramesPerBuffer = 8192;
    // One display frame: the levels captured in it reach the main thread together at its end; a
    // frame starts with the first level after the last frame, so nothing runs while none come.
    static constexpr int kLevelFrameIntervalMs = 16;
    // How many levels the capture thread may get ahead of the main thread; a level that finds the
    // ring full (the main thread stalled for as many chunks) is dropped.
    static constexpr qsizetype kLevelCapacity = 1024;

    explicit AudioCaptureEngine(AudioInputDevice& device, QObject* parent = nullptr);
    ~AudioCaptureEngine() override;

    // Called on the capture thread, synchronously, once per chunk. The bytes are the engine's and
    // valid only during the call: a receiver that keeps them copies them.
    void setOnChunk(ChunkCallback callback) { m_onChunk = std::move(callback); }

    // Opens the default input of this moment with a fresh converter and starts the flow. Leaves
    // the statistics alone.
    Result<void, AudioCaptureError> start();
    // Stops the flow, hands the levels captured before it over at once and drops the converter;
    // what the converter still holds back is not flushed. Harmless when nothing runs.
    void stop();

    // Whether a display frame is running: levels have come that are not handed over yet.
    bool isFramingLevels() const { return m_levelFrames.isActive(); }

    // Call while nothing runs (before start()).
    void resetStats();
    Stats readStats() const;

Q_SIGNALS:
    // On the main thread, once per chunk, with the level (0...1, before the gain): the levels of
    // one display frame's chunks together at the frame's end, oldest first.
    void levelCaptured(float level);
    // On the main thread after each display frame's levels have gone out, so a receiver can
    // publish once per frame.
    void levelFrameEnded();

private:
    void handleBuffer(const AudioInputBuffer& buffer);
    void recordStats(const CaptureBufferProcessor::Chunk& chunk);
    void levelsArrived();
    void deliverLevels();

    AudioInputDevice& m_device;
    std::unique_ptr<CaptureBufferProcessor> m_processor;
    ChunkCallback m_onChunk;

    SpscRing<float> m_levels{kLevelCapacity};
    QTimer m_levelFrames;
    // Set by the capture thread when it has asked the main thread to start a frame.
    std::atomic<bool> m_levelsPosted = false;

    // Written by the capture thread only: the peak and the level first, then the count (released),
    // so a reader that sees a chunk's samples also sees its peak and level.
    std::atomic<qint64> m_peakMax = 0;
    std::atomic<float> m_levelMax = 0;
    std::atomic<qint64> m_samplesTotal = 0;
};
