#include "Services/Recording/AudioCaptureEngine.h"

#include "Core/Base/LogCategory.h"

KESTRO_LOGGING_CATEGORY(lcAudioCapture, "AudioCapture")

AudioCaptureEngine::AudioCaptureEngine(AudioInputDevice& device, QObject* parent)
    : QObject(parent), m_device(device)
{
    m_levelFrames.setSingleShot(true);
    m_levelFrames.setInterval(kLevelFrameIntervalMs);
    connect(&m_levelFrames, &QTimer::timeout, this, &AudioCaptureEngine::deliverLevels);
}

AudioCaptureEngine::~AudioCaptureEngine()
{
    m_device.stop();
}

Result<void, AudioCaptureError> AudioCaptureEngine::start()
{
    stop();
    auto format = m_device.open(kRequestedFramesPerBuffer);
    if (!format) {
        return makeError(AudioCaptureError{AudioCaptureError::Kind::DeviceFailed, format.error()});
    }
    qCDebug(lcAudioCapture, "start: sampleRate=%d channels=%d", format->sampleRate, format->channelCount);
    if (!format->isUsable()) {
        m_device.stop();
        return makeError(AudioCaptureError{AudioCaptureError::Kind::DeviceFailed,
                                           QStringLiteral("the audio input offers no usable format")});
    }
    auto processor = CaptureBufferProcessor::create(*format);
    if (!processor) {
        m_device.stop();
        return makeError(processor.error());
    }
    m_processor = std::move(*processor);
    auto started = m_device.start([this](const AudioInputBuffer& buffer) { handleBuffer(buffer); });
    if (!started) {
        m_device.stop();
        m_processor.reset();
        return makeError(AudioCaptureError{AudioCaptureError::Kind::DeviceFailed, started.error()});
    }
    qCInfo(lcAudioCapture, "start: захват микрофона запущен");
    return {};
}

void AudioCaptureEngine::stop()
{
    m_device.stop();
    m_levelFrames.stop();
    deliverLevels();
    if (m_processor && m_processor->lastOversizedFrames() > 0) {
        // Reported here rather than on the capture thread, which never logs.
        qCWarning(lcAudioCapture, "prepareMonoFloatSource: scratch недостаточен (frames=%lld)",
                  static_cast<long long>(m_processor->lastOversizedFrames()));
    }
    m_processor.reset();
    qCInfo(lcAudioCapture, "stop: захват микрофона остановлен");
}

void AudioCaptureEngine::resetStats()
{
    m_peakMax.store(0, std::memory_order_relaxed);
    m_levelMax.store(0, std::memory_order_relaxed);
    m_samplesTotal.store(0, std::memory_order_release);
}

AudioCaptureEngine::Stats AudioCaptureEngine::readStats() const
{
    const qint64 samples = m_samplesTotal.load(std::memory_order_acquire);
    return Stats{m_peakMax.load(std::memory_order_relaxed), samples,
                 m_levelMax.load(std::memory_order_relaxed)};
}

// Capture thread.
void AudioCaptureEngine::handleBuffer(const AudioInputBuffer& buffer)
{
    const std::optional<CaptureBufferProcessor::Chunk> chunk = m_processor->process(buffer);
    if (!chunk) {
        return;
    }
    recordStats(*chunk);
    m_levels.push(chunk->level);
    // One call to the main thread for the levels of a frame, not one for each chunk.
    if (!m_levelsPosted.exchange(true)) {
        QMetaObject::invokeMethod(this, &AudioCaptureEngine::levelsArrived, Qt::QueuedConnection);
    }
    if (m_onChunk) {
        m_onChunk(chunk->pcm);
    }
}

// Capture thread.
void AudioCaptureEngine::recordStats(const CaptureBufferProcessor::Chunk& chunk)
{
    if (chunk.peakPreGain > m_peakMax.load(std::memory_order_relaxed)) {
        m_peakMax.store(chunk.peakPreGain, std::memory_order_relaxed);
    }
    if (chunk.level > m_levelMax.load(std::memory_order_relaxed)) {
        m_levelMax.store(chunk.level, std::memory_order_relaxed);
    }
    // The capture thread is the only writer, so a plain store does what an atomic add would,
    // without the bus lock.
    m_samplesTotal.store(m_samplesTotal.load(std::memory_order_relaxed) + chunk.frameCount,
                         std::memory_order_release);
}

// Main thread: the display frame that hands the levels over starts with the first of them.
void AudioCaptureEngine::levelsArrived()
{
    m_levelsPosted = false;
    if (!m_levelFrames.isActive()) {
        m_levelFrames.start();
    }
}

// Main thread, at the end of a display frame in which levels came.
void AudioCaptureEngine::deliverLevels()
{
    if (m_levels.size() == 0) {
        return;
    }
    while (const std::optional<float> level = m_levels.pop()) {
        Q_EMIT levelCaptured(*level);
    }
    Q_EMIT levelFrameEnded();
}
