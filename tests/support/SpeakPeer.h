#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

class TestServer;
class WebSocketConversation;

// The server voice's endpoint /ws/speak: it accepts only clients offering the subprotocol
// "kestro.auth.<token>" with a token the test server accepts, and answers each "speak" as its
// script says: a "start" with the sample rate, the audio as "audio" chunks of base64 16-bit PCM,
// then "done" (or an "error", or nothing, leaving the socket open). By default the audio is a
// tone of 0.3 s per ten characters of the text, at least 0.3 s. Records per connection the texts
// asked for and the close code.
class SpeakPeer : public QObject
{
    Q_OBJECT

public:
    static constexpr auto kPath = "/ws/speak";

    struct Script
    {
        std::optional<double> sampleRate = 24000;
        // Chunks to send; empty: the tone described above, in 0.1 s chunks.
        QList<QByteArray> chunks;
        // Raw text frames sent before the audio (malformed messages, for instance).
        QList<QString> preamble;
        enum class End
        {
            Done,
            Error,
            StayOpen
        };
        End end = End::Done;
    };

    struct Connection
    {
        WebSocketConversation* conversation = nullptr;
        QStringList texts;
    };

    explicit SpeakPeer(TestServer& server, QObject* parent = nullptr);

    void setScript(Script script) { m_script = std::move(script); }
    const QList<Connection>& connections() const { return m_connections; }

    // A sine tone of 16-bit samples.
    static QByteArray tone(double seconds, int sampleRate, double frequency = 440);

signals:
    // Right before the first "audio" frame of an answer goes out.
    void audioSending(int index);
    void speakReceived(int index, const QString& text);

private:
    void open(WebSocketConversation& conversation);
    void answer(int index, const QString& text);

    Script m_script;
    QList<Connection> m_connections;
};
