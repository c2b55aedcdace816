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

// The server's live capture endpoint /ws/capture: it accepts only clients offering the subprotocol
// "kestro.auth.<token>" with a token the test server accepts, answers "capture_start" with
// "capture_ready" (the reference the client sent, else a scripted new one), plays scripted
// transcripts and errors, cuts connections, confirms "capture_end" (at once, later, or never), and
// records per connection what the client sent.
class CapturePeer : public QObject
{
    Q_OBJECT

public:
    static constexpr auto kPath = "/ws/capture";

    struct Script
    {
        bool sendReady = true;
        // The reference given to a client that sent none.
        QString newPublicRef = QStringLiteral("ref-1");
        // (n, text): "transcript_partial" with the text once n chunks arrived on a connection.
        QList<std::pair<int, QString>> transcriptsAfterChunks;
        // (n, code, message): an "error" once n chunks arrived; the socket stays open.
        std::optional<std::pair<int, std::pair<QString, QString>>> errorAfterChunks;
        // Cuts the TCP connection once this many chunks arrived, on the first connection only.
        std::optional<int> dropAfterChunks;
        bool completeOnEnd = true;
        int completeDelayMs = 0;
    };

    struct Connection
    {
        WebSocketConversation* conversation = nullptr;
        QString channel;
        QString language;
        std::optional<QString> title;
        std::optional<QString> publicRef;
        QStringList messageTypes;
        QByteArray audio;
        int chunkCount = 0;
        bool ended = false;
        bool malformedChunk = false;
    };

    explicit CapturePeer(TestServer& server, QObject* parent = nullptr);

    void setScript(Script script) { m_script = std::move(script); }
    const QList<Connection>& connections() const { return m_connections; }
    // Sends a raw text frame on connection `index`.
    void sendText(int index, const QString& text);

signals:
    void connectionOpened(int index);
    void captureEndReceived(int index);

private:
    void open(WebSocketConversation& conversation);
    void handle(int index, const QJsonObject& message);
    void handleAudio(int index, const QJsonObject& message);

    Script m_script;
    QList<Connection> m_connections;
};
