#pragma once

#include "Services/VoiceLayer/OneShot.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class ServerSocket;
class SpeechOutput;
struct SpeechStreamFrame;

// Speaks a text with the server's voice: one socket to "<ws base>/ws/speak" per text (over
// ServerSocket), {"type":"speak","text"} out, "start"/"audio"/"done"/"error" in, every chunk handed
// to the speech output the moment it is decoded. speak() returns once the audio has been heard
// (bounded by the first audio's time plus the scheduled duration plus two seconds), true when any
// audio arrived: false tells the owner to use the system voice.
//
// stop() cuts the speech at once (the socket closes with 1001, unheard audio is cut off) and
// ends the running speak(). A new speak() stops the one before; the earlier call then returns at
// once instead of waiting on the later one's audio.
//
// Lives on the main thread. The output reports chunks heard on its own thread; the report only
// counts, lock-free, into a counter tagged with the call's generation.
class SpeechPlayer : public QObject
{
    Q_OBJECT

public:
    enum class State
    {
        Idle,
        Receiving,
        Draining
    };

    static constexpr auto kPath = "/ws/speak";
    static constexpr int kDrainPollMs = 50;
    static constexpr double kDrainMarginSeconds = 2.0;
    // Speech arrives in small chunks; a longer frame is refused.
    static constexpr qint64 kMaxMessageBytes = 1024 * 1024;

    SpeechPlayer(QString wsBaseURL, SpeechOutput& output, QObject* parent = nullptr);
    ~SpeechPlayer() override;

    State state() const { return m_state; }

    QCoro::Task<bool> speak(QString text, QString token);
    void stop();

signals:
    void stateChanged(SpeechPlayer::State state);
    // Once per speak(), when its first audio arrives, before that audio is handed over.
    void firstAudio();

private:
    struct Call;

    void setState(State state);
    void handleFrame(const std::shared_ptr<Call>& call, const SpeechStreamFrame& frame);
    void schedule(const QByteArray& chunk);
    QCoro::Task<> drain(std::shared_ptr<Call> call);
    qint64 played() const;
    void resetCounts();

    QString m_wsBaseURL;
    SpeechOutput& m_output;
    State m_state = State::Idle;
    std::shared_ptr<Call> m_call;
    quint32 m_generation = 0;
    qint64 m_scheduled = 0;
    double m_scheduledSeconds = 0;
    double m_sampleRate = 24000;
    // High half: the generation of the call the reports count for; low half: chunks heard.
    std::shared_ptr<std::atomic<quint64>> m_played = std::make_shared<std::atomic<quint64>>(0);
};
