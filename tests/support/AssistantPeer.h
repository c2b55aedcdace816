#pragma once

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class TestServer;
class WebSocketConversation;

// The server assistant's endpoint /ws/assistant: it accepts only clients offering the subprotocol
// "kestro.auth.<token>" with a token the test server accepts, answers "hello" with "ready" (or an
// "error", or nothing), answers each "utterance" with the frames its script gives, and records per
// connection every message the client sent. A test scripts each connection apart (the script at
// its index, else the default one) and pushes commands or closes a connection whenever it likes.
class AssistantPeer : public QObject
{
    Q_OBJECT

public:
    static constexpr auto kPath = "/ws/assistant";

    struct Script
    {
        enum class Hello
        {
            Ready,
            Error,
            Silent
        };
        Hello hello = Hello::Ready;
        bool resumed = false;
        // The frames sent back for an utterance; "reply_to" is filled in with the utterance's id
        // when a frame has none. By default one "speak" answering "Ответ: <text>".
        std::function<QList<QJsonObject>(const QJsonObject& utterance)> answer;
    };

    struct Connection
    {
        WebSocketConversation* conversation = nullptr;
        QList<QJsonObject> messages;

        QStringList types() const;
        // The messages of one type, in arrival order.
        QList<QJsonObject> ofType(const QString& type) const;
    };

    explicit AssistantPeer(TestServer& server, QObject* parent = nullptr);

    void setDefaultScript(Script script) { m_defaultScript = std::move(script); }
    // The script of the connection opened `index`-th (0 is the first).
    void setScript(int index, Script script);
    const QList<Connection>& connections() const { return m_connections; }
    // The messages of one type the client sent on every connection, in order.
    QList<QJsonObject> received(const QString& type) const;

    // A server command or any frame, on connection `index`.
    void push(int index, const QJsonObject& frame);
    void close(int index, int code);
    void drop(int index);

    // "speak" with the given text and a new id.
    static QJsonObject speak(const QString& text);

signals:
    void connectionOpened(int index);
    void messageReceived(int index, const QJsonObject& message);

private:
    void open(WebSocketConversation& conversation);
    void handle(int index, const QJsonObject& message);
    const Script& scriptOf(int index) const;

    Script m_defaultScript;
    QList<std::optional<Script>> m_scripts;
    QList<Connection> m_connections;
};
