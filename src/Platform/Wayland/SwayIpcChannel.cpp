#include "Platform/Wayland/SwayIpcChannel.h"

#include "Core/Base/LogCategory.h"
#include "Platform/Wayland/CompositorProcess.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

KESTRO_LOGGING_CATEGORY(lcSwayIpc, "SwayIpc")

namespace {

constexpr char kMagic[] = {'i', '3', '-', 'i', 'p', 'c'};
constexpr qsizetype kHeaderSize = sizeof(kMagic) + 2 * sizeof(quint32);
// The whole tree of a busy desktop is some hundreds of kilobytes; a length beyond this is no reply.
constexpr quint32 kMaxPayload = 64U << 20U;

bool isSway(qint64 pid, uint user, const QString& sessionSocket)
{
    const std::optional<CompositorProcess::Facts> facts = CompositorProcess::factsOf(pid);
    return facts && CompositorProcess::runs(*facts, user, {QStringLiteral("sway")},
                                            CompositorProcess::listenerOf(sessionSocket));
}

// A socket the user owns, not reached through a link.
bool ownedSocket(const QString& path, uint user)
{
    struct stat info = {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISSOCK(info.st_mode) &&
           info.st_uid == user;
}

// The process at the other end of the connected socket, when it is the user's Sway.
bool peerIsSway(qintptr socket, uint user, const QString& sessionSocket)
{
    struct ucred peer = {};
    socklen_t length = sizeof(peer);
    return ::getsockopt(int(socket), SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && peer.uid == user &&
           isSway(peer.pid, user, sessionSocket);
}

} // namespace

SwayIpcChannel::SwayIpcChannel(QObject* parent) : QObject(parent)
{
    connect(&m_socket, &QLocalSocket::readyRead, this, &SwayIpcChannel::readMessages);
    connect(&m_socket, &QLocalSocket::disconnected, this,
            [this] { drop("the compositor closed the socket"); });
}

std::optional<QString> SwayIpcChannel::socketPath(const QProcessEnvironment& environment, uint user)
{
    if (const QString named = environment.value(QStringLiteral("SWAYSOCK")); !named.isEmpty()) {
        if (ownedSocket(named, user)) {
            return named;
        }
        qCWarning(lcSwayIpc) << "$SWAYSOCK names" << named << "which is no socket of this user's";
        return std::nullopt;
    }
    const QString runtime = environment.value(QStringLiteral("XDG_RUNTIME_DIR"));
    if (runtime.isEmpty()) {
        return std::nullopt;
    }
    // Sway names its socket after the user and its own process: sway-ipc.<uid>.<pid>.sock.
    const QRegularExpression name(QStringLiteral("^sway-ipc\\.%1\\.(\\d+)\\.sock$").arg(user));
    const QString session = CompositorProcess::waylandSocket(environment);
    const QDir folder(runtime);
    for (const QString& entry : folder.entryList(QDir::System)) {
        const QRegularExpressionMatch match = name.match(entry);
        if (match.hasMatch() && isSway(match.captured(1).toLongLong(), user, session) &&
            ownedSocket(folder.filePath(entry), user)) {
            return folder.filePath(entry);
        }
    }
    return std::nullopt;
}

bool SwayIpcChannel::open(const QString& path, const QString& sessionSocket, uint user)
{
    m_socket.connectToServer(path);
    if (m_socket.state() != QLocalSocket::ConnectedState) {
        qCInfo(lcSwayIpc) << "Sway's IPC socket" << path << "answers nothing:" << m_socket.errorString();
        return false;
    }
    if (!peerIsSway(m_socket.socketDescriptor(), user, sessionSocket)) {
        qCWarning(lcSwayIpc) << "What listens at" << path << "is not this user's Sway: not used";
        m_dropped = true;
        m_socket.abort();
        return false;
    }
    return true;
}

void SwayIpcChannel::send(quint32 type, const QByteArray& payload)
{
    if (m_dropped) {
        return;
    }
    QByteArray message(kMagic, sizeof(kMagic));
    const auto length = quint32(payload.size());
    message.append(reinterpret_cast<const char*>(&length), sizeof(length));
    message.append(reinterpret_cast<const char*>(&type), sizeof(type));
    message.append(payload);
    m_socket.write(message);
}

void SwayIpcChannel::readMessages()
{
    m_buffer.append(m_socket.readAll());
    while (!m_dropped && m_buffer.size() >= kHeaderSize) {
        if (std::memcmp(m_buffer.constData(), kMagic, sizeof(kMagic)) != 0) {
            drop("the socket sent what is not i3's protocol");
            return;
        }
        quint32 length = 0;
        quint32 type = 0;
        std::memcpy(&length, m_buffer.constData() + sizeof(kMagic), sizeof(length));
        std::memcpy(&type, m_buffer.constData() + sizeof(kMagic) + sizeof(length), sizeof(type));
        if (length > kMaxPayload) {
            drop("the socket announced a message too long to be a reply");
            return;
        }
        if (m_buffer.size() < kHeaderSize + qsizetype(length)) {
            return;
        }
        const QByteArray payload = m_buffer.mid(kHeaderSize, length);
        m_buffer.remove(0, kHeaderSize + length);
        Q_EMIT received(type, payload);
    }
}

void SwayIpcChannel::drop(const char* why)
{
    if (m_dropped) {
        return;
    }
    m_dropped = true;
    qCWarning(lcSwayIpc) << "Sway's IPC connection ended:" << why;
    m_buffer.clear();
    m_socket.abort();
    Q_EMIT closed();
}
