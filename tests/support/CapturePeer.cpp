/*
 * Stands in for the capture server in tests: it takes each WebSocket conversation opened on kPath,
 * records what the client sends and answers as m_script says. open() gives a conversation the next
 * index in m_connections and routes its JSON messages to handle(), which passes audio on to
 * handleAudio(). There the chunk count decides when transcripts, the error and the cut are played.
 * The script is consulted as messages arrive, so a script set later governs the messages that
 * follow.
 */
#include "CapturePeer.h"

#include "TestServer.h"
#include "WebSocketConversation.h"

#include <QJsonObject>
#include <QPointer>
#include <QTimer>

namespace {

QJsonObject typed(const char* type)
{
    return QJsonObject{{QStringLiteral("type"), QLatin1String(type)}};
}

// Keeps an absent or non-string value apart from an empty string: a "public_ref" of "" is echoed
// in "capture_ready", whereas a missing one gets newPublicRef.
std::optional<QString> textOf(const QJsonObject& message, const char* key)
{
    const QJsonValue value = message.value(QLatin1String(key));
    return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
}

} // namespace

CapturePeer::CapturePeer(TestServer& server, QObject* parent) : QObject(parent)
{
    server.onWebSocket(QLatin1String(kPath),
                       [this](WebSocketConversation& conversation) { open(conversation); });
}

void CapturePeer::sendText(int index, const QString& text)
{
    m_connections[index].conversation->sendText(text);
}

void CapturePeer::open(WebSocketConversation& conversation)
{
    // The handler captures the index, not a reference, because a later append may move the list's
    // elements. Entries are never removed, so the index stays valid.
    const int index = int(m_connections.size());
    Connection connection;
    connection.conversation = &conversation;
    m_connections.append(connection);
    connect(&conversation, &WebSocketConversation::messageReceived, this,
            [this, index](const WebSocketMessage& message) {
                if (const auto object = message.jsonObject()) {
                    handle(index, *object);
                }
            });
    emit connectionOpened(index);
}

void CapturePeer::handle(int index, const QJsonObject& message)
{
    Connection& connection = m_connections[index];
    const QString type = message.value(QLatin1String("type")).toString();
    // Recorded before the type is looked at, so unhandled types show up too, and a message without
    // a string type as an empty entry.
    connection.messageTypes.append(type);
    if (type == QLatin1String("capture_start")) {
        connection.channel = message.value(QLatin1String("channel")).toString();
        connection.language = message.value(QLatin1String("language")).toString();
        connection.title = textOf(message, "title");
        connection.publicRef = textOf(message, "public_ref");
        if (m_script.sendReady) {
            QJsonObject ready = typed("capture_ready");
            ready.insert(QStringLiteral("public_ref"), connection.publicRef.value_or(m_script.newPublicRef));
            connection.conversation->sendJson(ready);
        }
        return;
    }
    if (type == QLatin1String("audio_chunk")) {
        handleAudio(index, message);
        return;
    }
    if (type != QLatin1String("capture_end")) {
        return;
    }
    connection.ended = true;
    emit captureEndReceived(index);
    if (!m_script.completeOnEnd) {
        return;
    }
    // The conversation may be destroyed during the delay; the QPointer then turns null and nothing
    // is sent.
    QPointer<WebSocketConversation> conversation = connection.conversation;
    QTimer::singleShot(m_script.completeDelayMs, this, [conversation] {
        if (conversation) {
            conversation->sendJson(typed("capture_complete"));
        }
    });
}

void CapturePeer::handleAudio(int index, const QJsonObject& message)
{
    Connection& connection = m_connections[index];
    const QByteArray data = message.value(QLatin1String("data")).toString().toLatin1();
    auto decoded = QByteArray::fromBase64Encoding(data, QByteArray::AbortOnBase64DecodingErrors);
    // A rejected chunk adds no audio and does not raise chunkCount, so it triggers no scripted
    // step.
    if (!decoded || data.contains('\n')) {
        connection.malformedChunk = true;
        return;
    }
    connection.audio += *decoded;
    ++connection.chunkCount;
    for (const auto& [after, text] : m_script.transcriptsAfterChunks) {
        // The count grows by one per chunk, so an entry plays once per connection. Entries (2,
        // "a") and (2, "b") are both sent after the second chunk, in list order.
        if (after == connection.chunkCount) {
            QJsonObject partial = typed("transcript_partial");
            partial.insert(QStringLiteral("text"), text);
            connection.conversation->sendJson(partial);
        }
    }
    if (m_script.errorAfterChunks && m_script.errorAfterChunks->first == connection.chunkCount) {
        QJsonObject error = typed("error");
        error.insert(QStringLiteral("code"), m_script.errorAfterChunks->second.first);
        error.insert(QStringLiteral("message"), m_script.errorAfterChunks->second.second);
        connection.conversation->sendJson(error);
    }
    // Checked last, so a transcript or error due at the same chunk is sent before the cut. An
    // unset dropAfterChunks equals no count.
    if (index == 0 && m_script.dropAfterChunks == connection.chunkCount) {
        connection.conversation->drop();
    }
}
