#include "Services/Recording/SpeechRecordingService.h"

#include "Core/Base/AssignAndEmit.h"
#include "Core/Base/LevelSmoothing.h"
#include "Core/Base/LogCategory.h"
#include "Services/Recording/AudioCaptureEngine.h"
#include "Services/Recording/CaptureBufferProcessor.h"
#include "Services/Recording/RecordingStartSound.h"
#include "Services/Recording/TranscribeWebSocketSession.h"

#include <QCoroSignal>

#include <utility>

KESTRO_LOGGING_CATEGORY(lcSpeechRecording, "SpeechRecording")

namespace {

const char* nameOf(SpeechRecordingService::State state)
{
    using State = SpeechRecordingService::State;
    switch (state) {
    case State::Idle:
        return "idle";
    case State::Holding:
        return "holding";
    case State::Recording:
        return "recording";
    case State::Finishing:
        return "finishing";
    }
    return "?";
}

constexpr qint64 kSamplesPerMs = CaptureBufferProcessor::kTargetSampleRate / 1000;

} // namespace

const QString SpeechRecordingService::kNoTokenMessage = SpeechError{SpeechError::Kind::NoToken, {}}.text();
const QString SpeechRecordingService::kNoMicrophoneMessage =
    SpeechError{SpeechError::Kind::MicrophonePermission, {}}.text();
const QString SpeechRecordingService::kSilenceHintMessage =
    SpeechError{SpeechError::Kind::Silence, {}}.text();

SpeechRecordingService::SpeechRecordingService(AudioInputDevice& device, QString wsBaseURL, QObject* parent)
    : QObject(parent), m_device(device), m_wsBaseURL(std::move(wsBaseURL)),
      m_captureEngine(std::make_unique<AudioCaptureEngine>(device))
{
    m_pumpTimer.setSingleShot(true);
    m_pumpTimer.setInterval(kPumpIntervalMs);
    connect(&m_pumpTimer, &QTimer::timeout, this, &SpeechRecordingService::drainAudioQueue);
    m_silenceHintTimer.setSingleShot(true);
    m_silenceHintTimer.setInterval(kSilenceHintDelayMs);
    connect(&m_silenceHintTimer, &QTimer::timeout, this, &SpeechRecordingService::checkSilence);
    m_lateAudioBound.setSingleShot(true);
    m_lateAudioBound.setInterval(kLateAudioBoundMs);
    connect(&m_lateAudioBound, &QTimer::timeout, this, &SpeechRecordingService::lateAudioTimedOut);
    // The engine hands levels over only while it captures.
    connect(m_captureEngine.get(), &AudioCaptureEngine::levelCaptured, this,
            [this](float level) { m_smoothedAmplitude = smoothedLevel(m_smoothedAmplitude, level); });
    connect(m_captureEngine.get(), &AudioCaptureEngine::levelFrameEnded, this,
            [this] { setMicAmplitude(m_smoothedAmplitude); });
}

SpeechRecordingService::~SpeechRecordingService() = default;

void SpeechRecordingService::setStartSound(RecordingStartSound* sound)
{
    m_startSound = sound;
}

void SpeechRecordingService::prepareNewRecordingSession()
{
    setTranscript(QString());
    setIsSessionReady(false);
}

void SpeechRecordingService::holdCapture()
{
    if (m_state != State::Idle) {
        return;
    }
    if (!startCapture()) {
        return;
    }
    setState(State::Holding);
    qCInfo(lcSpeechRecording, "holdCapture: микрофон слушает до начала записи");
}

void SpeechRecordingService::dropHeldCapture()
{
    if (m_state != State::Holding) {
        return;
    }
    setState(State::Idle);
    m_captureEngine->stop();
    m_captureEngine->setOnChunk(nullptr);
    m_audioBufferQueue.clear();
    m_smoothedAmplitude = 0;
    setMicAmplitude(0);
    qCInfo(lcSpeechRecording, "dropHeldCapture: услышанное до записи отброшено");
}

Result<void, AudioCaptureError> SpeechRecordingService::startCapture()
{
    // Chunks captured after the previous recording's last drain belong to no session.
    m_audioBufferQueue.clear();
    m_captureEngine->resetStats();
    m_captureEngine->setOnChunk([this](const QByteArray& chunk) { enqueue(chunk); });
    m_smoothedAmplitude = m_micAmplitude;
    auto started = m_captureEngine->start();
    if (!started) {
        m_captureEngine->setOnChunk(nullptr);
        return started;
    }
    m_captureClock.start();
    return started;
}

void SpeechRecordingService::startRecording(const QString& accessToken, const QString& language)
{
    qCInfo(lcSpeechRecording, "startRecording: вызов");
    if (isRecording()) {
        return;
    }
    if (accessToken.isEmpty()) {
        dropHeldCapture();
        setError(SpeechError{SpeechError::Kind::NoToken, {}});
        return;
    }
    // A capture held for this recording has proved the microphone already.
    const bool held = m_state == State::Holding;
    if (!held && !m_device.hasDefaultInput()) {
        setError(SpeechError{SpeechError::Kind::MicrophonePermission, {}});
        return;
    }
    setTranscript(QString());
    setState(State::Recording);
    // Until the new session is ready, chunks wait for it.
    m_sending = false;
    setError(std::nullopt);
    m_silenceHintTimer.stop();
    if (!held) {
        auto started = startCapture();
        if (!started) {
            setError(SpeechError{SpeechError::Kind::MicrophoneFailed, started.error().description});
            setState(State::Idle);
            return;
        }
    }
    openWebSocket(accessToken, language);
    m_silenceHintTimer.start();
}

QString SpeechRecordingService::stopRecording()
{
    return endRecording(true);
}

void SpeechRecordingService::discardRecording()
{
    endRecording(false);
}

QString SpeechRecordingService::endRecording(bool textCounts)
{
    qCInfo(lcSpeechRecording, "stopRecording: вызов");
    dropHeldCapture();
    if (isRecording()) {
        const bool wasFinishing = m_state == State::Finishing;
        m_silenceHintTimer.stop();
        m_lateAudioBound.stop();
        setState(State::Idle);
        m_sending = false;
        m_pumpTimer.stop();
        // The capture stops before the last drain, so every chunk it produced goes out with this
        // session and none is left over for the next one.
        m_captureEngine->stop();
        drainAudioQueue();
        m_sessionGeneration.invalidate();
        if (m_wsSession) {
            m_wsSession->endSessionThenClose();
            retire(m_wsSession);
        }
        m_wsSession = nullptr;
        m_captureEngine->setOnChunk(nullptr);
        m_smoothedAmplitude = 0;
        setMicAmplitude(0);
        qCInfo(lcSpeechRecording, "stopRecording: остановлено, текст %lld симв.",
               static_cast<long long>(m_transcript.size()));
        if (textCounts) {
            reportUnrecognizedSpeech();
        }
        if (wasFinishing) {
            emit recordingFinished(m_transcript);
        }
    }
    return m_transcript;
}

QCoro::Task<QString> SpeechRecordingService::finishRecording()
{
    if (m_state != State::Recording || !isAudioLate()) {
        co_return stopRecording();
    }
    m_heldMs = m_captureClock.elapsed();
    const AudioCaptureEngine::Stats stats = m_captureEngine->readStats();
    qCInfo(lcSpeechRecording, "finishRecording: микрофон отстаёт (звука %lld мс из %lld), ждём остальное",
           static_cast<long long>(stats.samples / kSamplesPerMs), static_cast<long long>(m_heldMs));
    setState(State::Finishing);
    m_silenceHintTimer.stop();
    m_lateAudioBound.start();
    co_return co_await qCoro(this, &SpeechRecordingService::recordingFinished);
}

// Whether the capture has handed over clearly less audio than the time the microphone was held.
bool SpeechRecordingService::isAudioLate() const
{
    const qint64 capturedMs = m_captureEngine->readStats().samples / kSamplesPerMs;
    return capturedMs < m_captureClock.elapsed() - kLateAudioMarginMs;
}

// A finishing recording ends once its audio covers the held time; audio with speech in it waits
// for the server's text as well, which is on its way.
void SpeechRecordingService::checkLateAudio()
{
    if (m_state != State::Finishing) {
        return;
    }
    if (m_captureEngine->readStats().samples / kSamplesPerMs < m_heldMs) {
        return;
    }
    if (m_transcript.isEmpty() && heardSpeech()) {
        return;
    }
    stopRecording();
}

// The late audio did not come in time: the recording ends with what it has. A microphone that
// delivered nothing at all is not a silence: it is told as the silent microphone.
void SpeechRecordingService::lateAudioTimedOut()
{
    if (m_state != State::Finishing) {
        return;
    }
    const AudioCaptureEngine::Stats stats = m_captureEngine->readStats();
    qCWarning(lcSpeechRecording, "finishRecording: звука %lld мс из %lld, больше не ждём",
              static_cast<long long>(stats.samples / kSamplesPerMs), static_cast<long long>(m_heldMs));
    if (stats.samples == 0) {
        reportSilence(stats.peakPreGain, stats.samples);
    }
    stopRecording();
}

bool SpeechRecordingService::heardSpeech() const
{
    return m_captureEngine->readStats().loudestLevel >= kSpeechLevel;
}

// What the user said is lost when the microphone heard speech and no text came for it: that
// recording fails with its card instead of ending quietly, as a recording that held no speech does.
// An error the recording had already (the connection, the server) keeps its own card.
void SpeechRecordingService::reportUnrecognizedSpeech()
{
    if (!m_reportsUnrecognizedSpeech || !m_transcript.isEmpty() || m_error || !heardSpeech()) {
        return;
    }
    qCWarning(lcSpeechRecording, "stopRecording: речь слышна (уровень %.2f), текста нет",
              double(m_captureEngine->readStats().loudestLevel));
    setError(SpeechError{SpeechError::Kind::Unrecognized, {}});
}

bool SpeechRecordingService::isSilent(qint64 samples, qint64 peakPreGain, const QString& transcript)
{
    return samples >= kSilenceHintMinSamples && peakPreGain <= kSilenceHintMaxPeak &&
           transcript.trimmed().isEmpty();
}

// Capture thread: a copy into the ring, nothing else.
void SpeechRecordingService::enqueue(const QByteArray& chunk)
{
    m_audioBufferQueue.push(chunk);
    // One call to the main thread until it has taken it, not one for each chunk.
    if (!m_audioPosted.exchange(true)) {
        QMetaObject::invokeMethod(this, &SpeechRecordingService::audioArrived, Qt::QueuedConnection);
    }
}

// The pump runs once, a pump interval after the first chunk that came since it last ran, so the
// chunks of that interval go out together and nothing runs while none come.
void SpeechRecordingService::audioArrived()
{
    m_audioPosted = false;
    if (m_sending && !m_pumpTimer.isActive()) {
        m_pumpTimer.start();
    }
    checkLateAudio();
}

// Sends the chunks waiting when it starts; those that arrive meanwhile wait for the next drain.
void SpeechRecordingService::drainAudioQueue()
{
    if (!isRecording()) {
        m_sending = false;
        m_pumpTimer.stop();
    }
    reportOverflow();
    for (qsizetype waiting = m_audioBufferQueue.size(); waiting > 0; --waiting) {
        if (!m_audioBufferQueue.popInto(m_drainedChunk)) {
            return;
        }
        if (m_wsSession && m_wsSession->canSendAudio()) {
            m_wsSession->sendPCMChunk(m_drainedChunk);
        }
    }
}

void SpeechRecordingService::reportOverflow()
{
    const quint64 overflows = m_audioBufferQueue.overflowCount();
    if (overflows == m_reportedOverflows) {
        return;
    }
    qCWarning(lcSpeechRecording, "drainAudioQueue: очередь звука переполнена, потеряно фрагментов: %llu",
              static_cast<unsigned long long>(overflows - m_reportedOverflows));
    m_reportedOverflows = overflows;
}

void SpeechRecordingService::openWebSocket(const QString& accessToken, const QString& language)
{
    const Generation::Ticket ticket = m_sessionGeneration.next();
    QPointer self(this);
    auto* session = new TranscribeWebSocketSession(
        m_wsBaseURL, m_startSound,
        [self, ticket](const TranscribeWebSocketEvent& event) {
            if (self && self->m_sessionGeneration.isCurrent(ticket)) {
                self->handleWebSocketEvent(event);
            }
        },
        this);
    if (m_wsSession) {
        retire(m_wsSession);
    }
    m_wsSession = session;
    session->start(accessToken, language);
}

void SpeechRecordingService::startSendingAudio()
{
    if (!isRecording()) {
        return;
    }
    drainAudioQueue();
    m_sending = true;
}

void SpeechRecordingService::handleWebSocketEvent(const TranscribeWebSocketEvent& event)
{
    using Kind = TranscribeWebSocketEvent::Kind;
    switch (event.kind) {
    case Kind::SessionReady:
        setIsSessionReady(true);
        break;
    case Kind::Transcript:
        if (isRecording()) {
            setTranscript(event.text);
            checkLateAudio();
        }
        break;
    case Kind::ServerError:
        qCCritical(lcSpeechRecording, "handleWebSocketEvent: error %s — %s", qUtf8Printable(event.code),
                   qUtf8Printable(event.message));
        setError(SpeechError{SpeechError::Kind::Server, event.message});
        break;
    case Kind::StartSessionSendFailed:
        setError(SpeechError{SpeechError::Kind::ConnectFailed, event.text});
        QTimer::singleShot(0, this, &SpeechRecordingService::stopRecording);
        break;
    case Kind::TransportFailed:
        if (isRecording()) {
            setError(SpeechError{SpeechError::Kind::ConnectionLost, event.text});
            QTimer::singleShot(0, this, &SpeechRecordingService::stopRecording);
        }
        break;
    case Kind::HandshakeComplete:
        startSendingAudio();
        break;
    case Kind::SessionComplete:
        qCInfo(lcSpeechRecording, "handleWebSocketEvent: session_complete");
        break;
    }
}

void SpeechRecordingService::checkSilence()
{
    if (m_state != State::Recording) {
        return;
    }
    const AudioCaptureEngine::Stats stats = m_captureEngine->readStats();
    if (!isSilent(stats.samples, stats.peakPreGain, m_transcript)) {
        return;
    }
    reportSilence(stats.peakPreGain, stats.samples);
}

void SpeechRecordingService::reportSilence(qint64 peakPreGain, qint64 samples)
{
    setError(SpeechError{SpeechError::Kind::Silence, {}});
    qCCritical(lcSpeechRecording, "Тишина на входе (peak=%lld, samples=%lld)",
               static_cast<long long>(peakPreGain), static_cast<long long>(samples));
}

// Keeps an ended session until its socket has closed, then lets it go.
void SpeechRecordingService::retire(TranscribeWebSocketSession* session)
{
    if (session->isClosed()) {
        session->deleteLater();
        return;
    }
    connect(session, &TranscribeWebSocketSession::closed, session, &QObject::deleteLater);
}

void SpeechRecordingService::setTranscript(const QString& value)
{
    assignAndEmit(this, m_transcript, value, &SpeechRecordingService::transcriptChanged);
}

// Every change of the state is logged; the recording's start and end are announced.
void SpeechRecordingService::setState(State value)
{
    const bool wasRecording = isRecording();
    const State previous = std::exchange(m_state, value);
    qCInfo(lcSpeechRecording, "state: %s → %s", nameOf(previous), nameOf(value));
    if (isRecording() != wasRecording) {
        emit isRecordingChanged(isRecording());
    }
}

std::optional<QString> SpeechRecordingService::errorMessage() const
{
    return m_error ? std::optional<QString>(m_error->text()) : std::nullopt;
}

void SpeechRecordingService::setError(const std::optional<SpeechError>& value)
{
    assignAndEmit(this, m_error, value, &SpeechRecordingService::errorChanged);
    emit errorMessageChanged(errorMessage());
}

void SpeechRecordingService::setMicAmplitude(float value)
{
    assignAndEmit(this, m_micAmplitude, value, &SpeechRecordingService::micAmplitudeChanged);
}

void SpeechRecordingService::setIsSessionReady(bool value)
{
    assignAndEmit(this, m_isSessionReady, value, &SpeechRecordingService::isSessionReadyChanged);
}
