#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

class QJsonObject;
class TestServer;
class WebSocketConversation;

// The server's streaming transcription endpoint /ws/transcribe: it accepts only clients offering
// the subprotocol "kestro.auth.<token>" with a token the test server accepts, answers
// "start_session" with "session_ready", plays the scripted transcripts, errors and ending, can
// cut the connection mid-stream, and records, per session, every message type in arrival order
// and the PCM audio it received (the base64 of the "audio_chunk" frames, decoded and joined).
// Every transcript is followed by a ping; the client's pong, which it sends once it has read the
// frames before the ping, counts the transcript as heard.
class TranscribePeer : public QObject
{
    Q_OBJECT

public:
    static constexpr auto kPath = "/ws/transcribe";

    struct Script
    {
        bool sendReady = true;
        // (n, text), in order: the transcript "text" is sent once n audio chunks have arrived and
        // speech has been heard in one of them.
        QList<std::pair<int, QString>> transcriptsAfterChunks;
        // (n, message): an "error" with the code "RECOGNIZER" once n audio chunks have arrived; the
        // socket stays open.
        std::optional<std::pair<int, QString>> errorAfterChunks;
        // Sent when "end_session" arrives, before "session_complete" (when not empty).
        QString finalTranscript;
        bool completeOnEnd = true;
        // Cuts the TCP connection (no close frame) once this many audio chunks have arrived.
        std::optional<int> dropAfterChunks;
        // The RMS of its 16-bit samples at which a chunk holds speech; 0: every chunk does. Below
        // it (silence, a quiet room) no running transcript is sent.
        double speechLevel = 0;
    };

    struct Session
    {
        WebSocketConversation* conversation = nullptr;
        QString language;
        QStringList messageTypes;
        QByteArray audio;
        int chunkCount = 0;
        bool heardSpeech = false;
        // How many of the script's running transcripts have been sent.
        int scriptedSent = 0;
        bool ended = false;
        bool malformedChunk = false;
        int transcriptsSent = 0;
        // The transcripts the client has read, in the order sent.
        int transcriptsHeard = 0;
    };

    explicit TranscribePeer(TestServer& server, QObject* parent = nullptr);

    void setScript(Script script) { m_script = std::move(script); }
    const QList<Session>& sessions() const { return m_sessions; }

signals:
    void endSessionReceived(int sessionIndex);

private:
    void open(WebSocketConversation& conversation);
    void handle(int index, const QJsonObject& message);
    void handleAudio(int index, const QJsonObject& message);
    void sendTranscript(Session& session, const QString& text);

    Script m_script;
    QList<Session> m_sessions;
};
