#include "Services/Recording/AudioCaptureEngine.h"

#include "Core/Base/LogCategory.h"

KESTRO_LOGGING_CATEGORY(lcAudioCapture, "AudioCapture")

AudioCaptureEngine::AudioCaptureEngine(AudioInputDevice& device, QObject* parent)
    : QObject(parent), m_device(device)
{}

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
    std::lock_guard lock(m_statsLock);
    m_peakMax = 0;
    m_samplesTotal = 0;
}

AudioCaptureEngine::Stats AudioCaptureEngine::readStats() const
{
    std::lock_guard lock(m_statsLock);
    return Stats{m_peakMax, m_samplesTotal};
}

// Capture thread.
void AudioCaptureEngine::handleBuffer(const AudioInputBuffer& buffer)
{
    auto chunk = m_processor->process(buffer);
    if (!chunk) {
        return;
    }
    recordStats(chunk->peakPreGain, chunk->frameCount);
    QMetaObject::invokeMethod(
        this,
        [this, level = chunk->level] {
            if (m_onAmplitude) {
                m_onAmplitude(level);
            }
        },
        Qt::QueuedConnection);
    if (m_onChunk) {
        m_onChunk(chunk->pcm);
    }
}

void AudioCaptureEngine::recordStats(qint64 peakPreGain, qsizetype frameCount)
{
    std::lock_guard lock(m_statsLock);
    m_peakMax = std::max(m_peakMax, peakPreGain);
    m_samplesTotal += frameCount;
}
