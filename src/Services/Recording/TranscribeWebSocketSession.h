#pragma once

#include "Services/Network/ServerSocket.h"
#include "Services/Recording/TranscribeWebSocketEvent.h"

#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>

class RecordingStartSound;

// The client side of the server's streaming transcription endpoint, one object per recording.
// start() opens "<ws base>/ws/transcribe" over a ServerSocket (the subprotocol
// "kestro.auth.<token>", ws:// only for this machine, messages up to 1 MiB) and writes
// "start_session" as soon as the socket is open; audio chunks and "end_session" given before that
// wait in order and follow it. Everything learnt arrives as a TranscribeWebSocketEvent on the
// main thread. No reconnection.
//
// Lives on the thread that creates it (the main thread), like its socket, which it owns.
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
    // The server sends transcripts and small JSON notices.
    static constexpr qint64 kMaxMessageBytes = 1024 * 1024;

    // The start sound, when there is one, plays as the server says it is listening; it must
    // outlive the session or be deleted as a QObject (the session then plays nothing).
    TranscribeWebSocketSession(const QString& wsBaseURL, RecordingStartSound* startSound,
                               EventCallback onEvent, QObject* parent = nullptr);
    ~TranscribeWebSocketSession() override;

    static QUrl backendURL(const QString& wsBaseURL);

    void start(const QString& accessToken, const QString& language = QStringLiteral("auto"));
    // From start() until the socket is torn down, whether or not it is open yet.
    bool canSendAudio() const;
    void sendPCMChunk(const QByteArray& pcm);
    void endSessionThenClose();
    // Whether the socket has been torn down and is gone (closed() has been emitted).
    bool isClosed() const { return m_socket->state() == ServerSocket::State::Closed; }

signals:
    void closed();

private:
    void handleFailure(const ServerSocketError& error);
    void handleBinaryFrame(const QByteArray& bytes);
    void parseAndEmit(const QString& text);
    void teardown();

    QString m_wsBaseURL;
    QPointer<RecordingStartSound> m_startSound;
    EventCallback m_onEvent;
    ServerSocket* m_socket;
    // Whether the socket was ever open: a failure before is a failure to start the session.
    bool m_wasOpen = false;
};
