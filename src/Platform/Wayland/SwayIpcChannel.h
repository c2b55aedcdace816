#pragma once

#include <QByteArray>
#include <QLocalSocket>
#include <QObject>
#include <QProcessEnvironment>

#include <optional>

#include <unistd.h>

// One connection to Sway's IPC socket, which speaks i3's protocol: every message is the magic
// "i3-ipc", the payload's length and the message's type (32 bits each, in the host's order), then
// the payload, JSON. Replies come in the order the requests went; a subscribed connection also gets
// events, whose type has the top bit set. Only Sway of the given user is spoken to: the socket is
// one that user owns, and the process at its other end (SO_PEERCRED) runs Sway's program as that
// user and is Sway in truth: the compositor the session's Wayland socket leads to, or Sway's
// program installed in the system (CompositorProcess). Main thread.
class SwayIpcChannel : public QObject
{
    Q_OBJECT

public:
    enum Type : quint32
    {
        RunCommand = 0,
        Subscribe = 2,
        GetTree = 4,
    };
    static constexpr quint32 kEvent = 0x80000000U;

    explicit SwayIpcChannel(QObject* parent = nullptr);
    // Closing its own connection is no end the owner hears of.
    ~SwayIpcChannel() override { m_socket.disconnect(this); }

    // The socket of the compositor running this session: $SWAYSOCK, else the one socket Sway made
    // for the user in the runtime folder; none outside Sway or when the user does not own it.
    static std::optional<QString> socketPath(const QProcessEnvironment& environment, uint user = ::getuid());

    // Connects; false when nothing listens there or what listens is not the user's Sway.
    // `sessionSocket` is the session's Wayland socket (CompositorProcess::waylandSocket), empty when
    // there is none. A local socket answers the connection at once.
    bool open(const QString& path, const QString& sessionSocket, uint user = ::getuid());
    void send(quint32 type, const QByteArray& payload);

Q_SIGNALS:
    void received(quint32 type, const QByteArray& payload);
    // The compositor closed the connection (it quit) or sent what is not its protocol.
    void closed();

private:
    void readMessages();
    void drop(const char* why);

    QLocalSocket m_socket;
    QByteArray m_buffer;
    bool m_dropped = false;
};
