/*
 * Plays the server side of a WebSocket conversation from scripts. Each new connection gets the
 * next index, and every JSON object it sends is recorded, answered by the script for that index
 * and then announced by a signal. Connections stay in the list once opened, so an index keeps
 * naming the same one for recording, scripting and pushing.
 */
#include "AssistantPeer.h"

#include "TestServer.h"
#include "WebSocketConversation.h"

#include <QUuid>

namespace {

QString typeOf(const QJsonObject& message)
{
    return message.value(QLatin1String("type")).toString();
}

} // namespace

// A message without a string "type" gives an empty entry, so positions match those in messages.
QStringList AssistantPeer::Connection::types() const
{
    QStringList result;
    for (const auto& message : messages)
        result.append(typeOf(message));
    return result;
}

QList<QJsonObject> AssistantPeer::Connection::ofType(const QString& type) const
{
    QList<QJsonObject> result;
    for (const auto& message : messages) {
        if (typeOf(message) == type)
            result.append(message);
    }
    return result;
}

// Grouped by connection: everything from connection 0 comes before anything from connection 1,
// even if it arrived later.
QList<QJsonObject> AssistantPeer::received(const QString& type) const
{
    QList<QJsonObject> all;
    for (const auto& connection : m_connections)
        all += connection.ofType(type);
    return all;
}

AssistantPeer::AssistantPeer(TestServer& server, QObject* parent) : QObject(parent)
{
    server.onWebSocket(QLatin1String(kPath),
                       [this](WebSocketConversation& conversation) { open(conversation); });
}

QJsonObject AssistantPeer::speak(const QString& text)
{
    return QJsonObject{{QStringLiteral("type"), QStringLiteral("speak")},
                       {QStringLiteral("id"), QUuid::createUuid().toString(QUuid::WithoutBraces)},
                       {QStringLiteral("text"), text}};
}

void AssistantPeer::setScript(int index, Script script)
{
    // Fills the gap with empty entries, which fall back to the default script: setScript(2, ...)
    // on an empty list leaves 0 and 1 on the default.
    while (m_scripts.size() <= index)
        m_scripts.append(std::nullopt);
    m_scripts[index] = std::move(script);
}

// Looked up again for each message, so a script set after the connection opened applies from its
// next message on.
const AssistantPeer::Script& AssistantPeer::scriptOf(int index) const
{
    if (index < m_scripts.size() && m_scripts[index])
        return *m_scripts[index];
    return m_defaultScript;
}

// The index must belong to a connection already opened; it is not checked here.
void AssistantPeer::push(int index, const QJsonObject& frame)
{
    m_connections[index].conversation->sendJson(frame);
}

void AssistantPeer::close(int index, int code)
{
    m_connections[index].conversation->close(code);
}

void AssistantPeer::drop(int index)
{
    m_connections[index].conversation->drop();
}

void AssistantPeer::open(WebSocketConversation& conversation)
{
    const int index = int(m_connections.size());
    Connection connection;
    connection.conversation = &conversation;
    m_connections.append(connection);
    // Captures the index rather than a reference to the entry, because appending a later
    // connection may move the list's elements. Messages that are not JSON objects are neither
    // recorded nor answered.
    connect(&conversation, &WebSocketConversation::messageReceived, this,
            [this, index](const WebSocketMessage& message) {
                if (const auto object = message.jsonObject())
                    handle(index, *object);
            });
    // Emitted once the entry exists, so a slot can push to this index at once.
    emit connectionOpened(index);
}

void AssistantPeer::handle(int index, const QJsonObject& message)
{
    m_connections[index].messages.append(message);
    const Script& script = scriptOf(index);
    auto* conversation = m_connections[index].conversation;
    const QString type = typeOf(message);
    // Hello::Silent matches neither branch, so the client gets no reply.
    if (type == QLatin1String("hello")) {
        if (script.hello == Script::Hello::Ready) {
            conversation->sendJson(QJsonObject{{QStringLiteral("type"), QStringLiteral("ready")},
                                               {QStringLiteral("resumed"), script.resumed}});
        } else if (script.hello == Script::Hello::Error) {
            conversation->sendJson(QJsonObject{{QStringLiteral("type"), QStringLiteral("error")},
                                               {QStringLiteral("code"), QStringLiteral("UNAUTHORIZED")}});
        }
    } else if (type == QLatin1String("utterance")) {
        const QString id = message.value(QLatin1String("id")).toString();
        const QList<QJsonObject> frames =
            script.answer ? script.answer(message)
                          : QList<QJsonObject>{speak(QStringLiteral("Ответ: ") +
                                                     message.value(QLatin1String("text")).toString())};
        // Each frame is a copy because "reply_to" may be added; one set by the script is kept. An
        // empty list sends nothing.
        for (QJsonObject frame : frames) {
            if (!frame.contains(QLatin1String("reply_to")))
                frame.insert(QStringLiteral("reply_to"), id);
            conversation->sendJson(frame);
        }
    }
    // Comes after recording and replying, for types that get no answer too, so a listener finds
    // the message in connections() and its scripted frames already handed to the conversation.
    emit messageReceived(index, message);
}
