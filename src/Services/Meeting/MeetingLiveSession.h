#pragma once

#include "Core/Protocols/AccessTokenProviding.h"
#include "Services/Meeting/MeetingCaptureProtocol.h"
#include "Services/Meeting/MeetingLiveEvent.h"
#include "Services/Network/ServerSocket.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

// Streams one channel of a meeting ("mic" or "system") to the server's live transcription over
// "<ws base>/ws/capture" (a ServerSocket: the subprotocol "kestro.auth.<token>", messages up to
// 4 MiB), and turns what comes back into events. At most one connection at a time: a dropped one
// is replaced 3 seconds later, for as long as the session runs, with the meeting's reference, so
// the server continues the same meeting, and the transcript so far is carried into the running
// text. Audio is sent only while a connection is ready; anything else is dropped (the recorder's
// files keep it all).
//
// Lives on the thread that creates it (the main thread); send() may be called from any thread
// and is queued there behind everything handed in before, so every chunk given before finish()
// goes out before "capture_end". Since the token is in the handshake, ws:// is accepted only for
// this machine; everything else must be wss://. The session runs through one phase (Idle →
// Connecting ⇄ Ready → Finishing → Stopped), changed by one setter that logs.
class MeetingLiveSession : public QObject
{
    Q_OBJECT

public:
    using EventCallback = std::function<void(const MeetingLiveEvent&)>;

    enum class Phase
    {
        Idle,
        Connecting, // waiting for a token, the connection or its "capture_ready"
        Ready,      // audio goes out
        Finishing,  // "capture_end" sent, waiting for the confirmation
        Stopped
    };

    static constexpr int kRetryDelayMs = 3000;
    static constexpr int kFinishTimeoutMs = 5000;
    // The server sends the channel's whole running transcript, which grows with a long meeting.
    static constexpr qint64 kMaxMessageBytes = 4 * 1024 * 1024;

    MeetingLiveSession(QString channel, QString wsBaseURL, AccessTokenProvider getToken,
                       EventCallback onEvent, QObject* parent = nullptr);
    ~MeetingLiveSession() override;

    void start(const std::optional<QString>& title, const std::optional<QString>& publicRef);
    // Any thread; the chunk is copied.
    void send(const QByteArray& chunk);
    // Ends the capture: "capture_end" when ready, then up to 5 s for the server's confirmation,
    // then the close (1000). Returns the meeting's reference: the server's when a connection got
    // ready, else the one given to start(). A second call returns the same at once.
    QCoro::Task<std::optional<QString>> finish();

    bool isReady() const { return m_phase == Phase::Ready; }

signals:
    void completionReleased();

private:
    void setPhase(Phase phase);
    bool mayConnect() const;
    void connectLater();
    QCoro::Task<void> connectWithToken();
    void open(const QString& token);
    void handleText(const QString& text);
    void handleFailure(const ServerSocketError& error);
    void resumeCompletion();
    void releaseSocket();
    QString runningText() const;

    QString m_channel;
    QString m_wsBaseURL;
    AccessTokenProvider m_getToken;
    EventCallback m_onEvent;
    QPointer<ServerSocket> m_socket;
    std::optional<QString> m_publicRef;
    std::optional<QString> m_title;
    Phase m_phase = Phase::Idle;
    // The server no longer knows the meeting ("NOT_FOUND"): the connection in hand goes on, no
    // new one is made.
    bool m_meetingGone = false;
    QString m_carriedText;
    QString m_lastText;
};
