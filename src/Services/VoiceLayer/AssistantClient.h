#pragma once

#include "Core/Protocols/AccessTokenProviding.h"
#include "Services/VoiceLayer/AssistantReply.h"
#include "Services/VoiceLayer/OneShot.h"

#include <QCoroTask>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWebSocketProtocol>

#include <functional>
#include <memory>
#include <optional>

class ServerSocket;
struct ServerSocketError;

// The voice companion's link to the server assistant: one socket to "<ws base>/ws/assistant" over
// ServerSocket, JSON text frames both ways. Every request and event first makes sure of a
// connection (one attempt in flight at a time, shared by everyone who asks meanwhile): the socket
// opens with the token, "hello" goes out first, and the connection counts only once "ready"
// arrived within the ready time. Replies are matched to their utterance by "reply_to"; anything
// the dispatch does not consume is emitted as a command(). There is no timer-driven
// reconnection: the next request or event reconnects with the same session id.
//
// The client works only between start() and close(): close() ends an attempt in flight at once
// (it opens nothing afterwards), ends every wait, and from then on nothing is sent until the next
// start(). One state, changed by one setter that logs.
//
// Lives on the main thread; every call and callback is there.
class AssistantClient : public QObject
{
    Q_OBJECT

public:
    enum class State
    {
        Off,        // closed, or never started: nothing is sent
        Idle,       // started, no connection
        Connecting, // socket opening, "hello" out, waiting for "ready"
        Connected,  // "ready" arrived on the current socket
    };

    struct Options
    {
        int readyTimeoutMs = 5000;
        int replyTimeoutMs = 12000;
        // The assistant's frames are small JSON messages; an observation carries an interface tree.
        qint64 maxMessageBytes = 4 * 1024 * 1024;
    };

    using LanguageProvider = std::function<QString()>;

    static constexpr auto kPath = "/ws/assistant";
    // The identity server's client id of this application, by which the server knows it.
    static constexpr auto kClientApp = "kestro-macos";

    AssistantClient(QString wsBaseURL, AccessTokenProvider token, LanguageProvider language,
                    QStringList actions, Options options, QObject* parent = nullptr);
    ~AssistantClient() override;

    State state() const { return m_state; }
    QString sessionID() const { return m_sessionID; }

    // A new session id; connects in the background.
    void start();
    // Ends the attempt in flight, closes the socket with 1000 and ends every wait.
    void close();

    // The one request: waits for the reply up to the reply time, counted from "ready".
    QCoro::Task<AssistantReply> utterance(QString text, QJsonObject focus,
                                          std::optional<QJsonObject> agentSession, QString window);

    // Events: sent once connected (connecting when needed), dropped when no connection is made.
    void agentTurn(const QString& sessionID, const QString& project, const QString& text,
                   const QStringList& activity, bool inFocus);
    // Remembered and sent again, with a new id and no "ts", after every later "ready".
    void sessions(const QJsonArray& sessions);
    void activity(bool typing, bool speaking);
    void focus(const std::optional<QString>& app, const std::optional<QString>& bundleID,
               const std::optional<QString>& windowTitle, const std::optional<QString>& contextKey,
               const std::optional<QString>& agentSessionID);
    void speechDone(const QString& replyTo, bool interrupted = false);

    // Direct sends on the current socket, dropped when there is none.
    void cancelConfirm();
    void actionResult(const QString& replyTo, bool ok, const std::optional<QString>& detail,
                      const std::optional<QString>& error, const std::optional<QJsonObject>& data,
                      const std::optional<QJsonObject>& observation);
    void observation(const QJsonObject& observation);

    // A new random id in canonical upper-case form, and a "ts" of now (UTC, whole seconds, "Z").
    static QString newID();
    static QString timestamp();

signals:
    void stateChanged(AssistantClient::State state);
    // A message of the server that answers no request: a command for the voice layer.
    void command(const QJsonObject& message);
    // A message of the server that answers a request arrived; emitted before the request resumes,
    // so what the server sends after it is told apart from what came before.
    void answerArrived();

private:
    using ReplyWaiter = OneShot<std::optional<QJsonObject>>;

    void setState(State state);
    QCoro::Task<bool> ensureConnected();
    QCoro::Task<bool> connect(quint64 ticket);
    QCoro::Task<std::optional<QJsonObject>> request(QJsonObject message);
    QCoro::Task<> sendEvent(QJsonObject message);
    QJsonObject hello() const;
    void handleText(ServerSocket* socket, const QString& text);
    void handleEnd(ServerSocket* socket, const ServerSocketError& error);
    void handle(const QJsonObject& message);
    bool send(const QJsonObject& message);
    void drop();
    void releaseSocket(QWebSocketProtocol::CloseCode code);
    void failAll();
    void resolve(const QString& id, std::optional<QJsonObject> message);
    void postEvent(QJsonObject message);

    QString m_wsBaseURL;
    AccessTokenProvider m_token;
    LanguageProvider m_language;
    QStringList m_actions;
    Options m_options;

    State m_state = State::Off;
    QString m_sessionID;
    QPointer<ServerSocket> m_socket;
    bool m_ready = false;
    std::optional<QJsonArray> m_liveSessions;
    // The attempt in flight, shared by everyone who asks while it runs.
    std::shared_ptr<OneShot<bool>> m_connecting;
    std::shared_ptr<OneShot<bool>> m_readyWaiter;
    QHash<QString, std::shared_ptr<ReplyWaiter>> m_waiters;
    // Grows with every start() and close(): an attempt of an earlier one opens nothing.
    quint64 m_ticket = 0;
};
