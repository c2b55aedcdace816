#pragma once

#include "Services/Recording/TranscribeWebSocketEvent.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QUrl>

#include <functional>

class QWebSocket;
class RecordingStartSound;

// The client side of the server's streaming transcription endpoint, one object per recording.
// start() opens "<ws base>/ws/transcribe" offering the subprotocol "kestro.auth.<token>" and
// writes "start_session" as soon as the socket is open; audio chunks and "end_session" given
// before that wait in order and follow it. Everything learnt arrives as a TranscribeWebSocketEvent
// on the main thread. No ping, no reconnection. Since the token is in the handshake, ws:// is
// accepted only for loopback hosts; any other server must be wss://.
//
// Closing: endSessionThenClose() closes with 1001 three seconds later (at once on
// "session_complete"); closed() is emitted once the socket is gone, so an owner that keeps the
// object until then knows "end_session" was written before the close. Destroying the object
// earlier drops the connection without a close frame.
class TranscribeWebSocketSession : public QObject
{
    Q_OBJECT

public:
    using EventCallback = std::function<void(const TranscribeWebSocketEvent&)>;

    static constexpr int kHandshakeTimeoutMs = 60000;
    static constexpr int kCloseDelayMs = 3000;

    // The start sound, when there is one, plays as the server says it is listening; it must
    // outlive the session or be deleted as a QObject (the session then plays nothing).
    TranscribeWebSocketSession(const QString& wsBaseURL, RecordingStartSound* startSound,
                               EventCallback onEvent, QObject* parent = nullptr);
    ~TranscribeWebSocketSession() override;

    static QUrl backendURL(const QString& wsBaseURL);

    void start(const QString& accessToken, const QString& language = QStringLiteral("auto"));
    // From start() until the socket is torn down, whether or not it is open yet.
    bool canSendAudio() const { return m_socket != nullptr; }
    void sendPCMChunk(const QByteArray& pcm);
    void endSessionThenClose();
    // Whether the socket has been torn down and is gone (closed() has been emitted).
    bool isClosed() const { return m_isClosed; }

signals:
    void closed();

private:
    void handleConnected();
    void handleFailure(const QString& description);
    void handleTextFrame(const QString& text);
    void handleBinaryFrame(const QByteArray& bytes);
    void parseAndEmit(const QString& text);
    void send(const QString& message);
    void teardown();
    void finishClose();

    QString m_wsBaseURL;
    QPointer<RecordingStartSound> m_startSound;
    EventCallback m_onEvent;
    QWebSocket* m_socket = nullptr;
    bool m_isOpen = false;
    bool m_shouldContinueReceive = false;
    bool m_isClosed = false;
    QStringList m_outbox;
    QTimer m_handshakeTimer;
};
