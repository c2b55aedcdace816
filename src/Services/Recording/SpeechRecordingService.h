#pragma once

#include "Core/Base/Generation.h"
#include "Core/Base/Result.h"
#include "Models/SpeechError.h"
#include "Platform/AudioChunkRing.h"
#include "Platform/AudioInputDevice.h"
#include "Services/Recording/AudioCaptureError.h"
#include "Services/Recording/TranscribeWebSocketEvent.h"
#include "Services/Recording/TranscribeWebSocketSession.h"

#include <QByteArray>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <atomic>

#include <memory>
#include <optional>

class AudioCaptureEngine;
class RecordingStartSound;

// Runs one dictation at a time: the microphone through the capture engine, a new transcription
// socket session per recording, the chunks queued from the capture thread and pumped to the socket
// every 20 ms once "start_session" is out, and the published state the overlay follows.
// stopRecording() never waits for the server: it returns the transcript known at that moment.
//
// The queue is a ring allocated with the service, big enough for the chunks of a whole handshake:
// the capture thread copies each chunk in without a lock or a wake-up, the pump takes them out. A
// chunk that finds the ring full is dropped and counted, and the pump reports the count. The level
// is published at most once per display frame, after the frame's levels have been smoothed in.
//
// An ended session is kept (not forgotten) until its socket has closed, so its "end_session" is
// really written; its events no longer reach the service.
//
// finishRecording() ends a recording the user let go of. A microphone whose audio runs late (a
// Bluetooth headset, a source waking from the sound server's suspend, a network source, a null
// sink's monitor that mixes seconds at a time) has handed over less audio than the time it was
// held: the capture and the session then stay open, what still comes goes out, and the recording
// ends once the audio covers the held time (and, when it held speech, the server has answered)
// or kLateAudioBoundMs have passed. A microphone that delivered nothing by then fails with the
// silent microphone's error. One that delivers on time ends at once, as stopRecording() does.
class SpeechRecordingService : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString transcript READ transcript NOTIFY transcriptChanged)
    Q_PROPERTY(bool isRecording READ isRecording NOTIFY isRecordingChanged)
    Q_PROPERTY(std::optional<QString> errorMessage READ errorMessage NOTIFY errorMessageChanged)
    Q_PROPERTY(float micAmplitude READ micAmplitude NOTIFY micAmplitudeChanged)
    Q_PROPERTY(bool isSessionReady READ isSessionReady NOTIFY isSessionReadyChanged)

public:
    static constexpr int kPumpIntervalMs = 20;
    // Room for the audio of the longest handshake.
    static constexpr qsizetype kQueueBytes =
        qsizetype(TranscribeWebSocketSession::kHandshakeTimeoutMs) / 1000 * 16000 * 2;
    static constexpr qsizetype kQueueChunks = 8192;
    static constexpr int kSilenceHintDelayMs = 1050;
    static constexpr qint64 kSilenceHintMinSamples = 12000;
    static constexpr qint64 kSilenceHintMaxPeak = 15;
    // The capture's level (the waveform's: 15 × the RMS before the gain) at which a recording held
    // speech: an RMS of 1/60 of full scale, about -35 dBFS, over a quiet room's noise and under a
    // voice at the microphone.
    static constexpr float kSpeechLevel = 0.25f;
    // A recording is late when its audio falls short of the time it was held by more than this:
    // two of the device's buffers and the stream's start, and more than a sound card ever lags.
    static constexpr int kLateAudioMarginMs = 400;
    // How long a late microphone is waited for after the release.
    static constexpr int kLateAudioBoundMs = 2000;

    // Where the recording stands. Finishing is still recording: the user has let go and the late
    // audio of the held time is awaited.
    enum class State
    {
        Idle,
        Holding,
        Recording,
        Finishing
    };

    static const QString kNoTokenMessage;
    static const QString kNoMicrophoneMessage;
    static const QString kSilenceHintMessage;

    // `wsBaseURL` is the server's WebSocket base (AppEnvironment::wsBaseURL() in the application).
    SpeechRecordingService(AudioInputDevice& device, QString wsBaseURL, QObject* parent = nullptr);
    ~SpeechRecordingService() override;

    QString transcript() const { return m_transcript; }
    bool isRecording() const { return m_state == State::Recording || m_state == State::Finishing; }
    State state() const { return m_state; }
    // The last error, and the sentence it shows as.
    std::optional<SpeechError> error() const { return m_error; }
    std::optional<QString> errorMessage() const;
    float micAmplitude() const { return m_micAmplitude; }
    bool isSessionReady() const { return m_isSessionReady; }

    // The chime played when the server is listening; none by default.
    void setStartSound(RecordingStartSound* sound);
    // Whether a recording that held speech and stops without text sets the error
    // SpeechError::Kind::Unrecognized, so that its card shows; off by default (the companion reads
    // its own silences).
    void setReportsUnrecognizedSpeech(bool reports) { m_reportsUnrecognizedSpeech = reports; }

    void prepareNewRecordingSession();
    // Opens the microphone ahead of a recording that may follow (the push-to-talk key just went
    // down): what it hears is kept here, nothing goes to the server. The next startRecording()
    // sends it first; dropHeldCapture(), stopRecording() or a start that fails throws it away.
    // Does nothing while recording or holding already; a microphone that cannot start holds nothing
    // (the start that follows reports it).
    void holdCapture();
    void dropHeldCapture();
    bool isHoldingCapture() const { return m_state == State::Holding; }
    void startRecording(const QString& accessToken, const QString& language = QStringLiteral("auto"));
    // Ends the recording at once and returns the transcript known at that moment.
    QString stopRecording();
    // Ends the recording at once and drops its text (a new press or take cuts it off): what it
    // heard is nobody's loss, so no card tells of speech without text.
    void discardRecording();
    // Ends the recording the user let go of: at once when its audio came on time, otherwise once
    // the late audio has come (see above); completes with the transcript known then.
    QCoro::Task<QString> finishRecording();

    // Whether the silence hint applies to what the capture has seen so far.
    static bool isSilent(qint64 samples, qint64 peakPreGain, const QString& transcript);
    // Whether the recording running or last stopped held speech (its loudest level reached
    // kSpeechLevel).
    bool heardSpeech() const;

signals:
    void transcriptChanged(const QString& transcript);
    void isRecordingChanged(bool isRecording);
    void errorChanged(const std::optional<SpeechError>& error);
    void errorMessageChanged(const std::optional<QString>& errorMessage);
    void micAmplitudeChanged(float micAmplitude);
    void isSessionReadyChanged(bool isSessionReady);
    // A finishing recording has ended, with its transcript.
    void recordingFinished(const QString& transcript);

private:
    void enqueue(const QByteArray& chunk);
    void audioArrived();
    // Starts the capture into an empty queue; false (the error set) when the microphone fails.
    Result<void, AudioCaptureError> startCapture();
    void drainAudioQueue();
    void reportOverflow();
    void openWebSocket(const QString& accessToken, const QString& language);
    void startSendingAudio();
    void handleWebSocketEvent(const TranscribeWebSocketEvent& event);
    void checkSilence();
    // Sets the silent microphone's error and logs what the capture saw.
    void reportSilence(qint64 peakPreGain, qint64 samples);
    bool isAudioLate() const;
    void checkLateAudio();
    void lateAudioTimedOut();
    // Ends the recording; only a text that counts reports speech that got none.
    QString endRecording(bool textCounts);
    void reportUnrecognizedSpeech();
    void retire(TranscribeWebSocketSession* session);

    void setTranscript(const QString& value);
    void setState(State value);
    void setError(const std::optional<SpeechError>& value);
    void setMicAmplitude(float value);
    void setIsSessionReady(bool value);

    AudioInputDevice& m_device;
    QString m_wsBaseURL;

    QString m_transcript;
    State m_state = State::Idle;
    std::optional<SpeechError> m_error;
    float m_micAmplitude = 0;
    bool m_isSessionReady = false;
    bool m_reportsUnrecognizedSpeech = false;

    // Smoothed from each level report; published once per display frame.
    float m_smoothedAmplitude = 0;

    QPointer<TranscribeWebSocketSession> m_wsSession;
    QPointer<RecordingStartSound> m_startSound;
    Generation m_sessionGeneration;
    AudioChunkRing m_audioBufferQueue{kQueueBytes, kQueueChunks};
    // The drain's one chunk array, refilled for every chunk it sends.
    QByteArray m_drainedChunk;
    quint64 m_reportedOverflows = 0;
    QTimer m_pumpTimer;
    // From the session's start until the recording stops, chunks that come are sent.
    bool m_sending = false;
    // Set by the capture thread when it has told the main thread of a chunk.
    std::atomic<bool> m_audioPosted = false;
    QTimer m_silenceHintTimer;
    // Runs from the capture's start: the time the microphone has been held.
    QElapsedTimer m_captureClock;
    // The held time a finishing recording's audio is to cover, in milliseconds.
    qint64 m_heldMs = 0;
    QTimer m_lateAudioBound;
    // Declared last: destroyed first, so the capture thread is stopped before the queue goes.
    std::unique_ptr<AudioCaptureEngine> m_captureEngine;
};
