/*
 * Plays the server side of a transcription session over TestServer's WebSocket, following
 * m_script. Each connection gets a Session entry; handle() records every JSON message's type and
 * acts on the start, the audio chunks and the end. Audio is decoded and counted, and the chunk
 * count decides when transcripts, an error or a dropped connection follow. The server keeps a
 * callback into this object, so the object must live as long as connections can open.
 */
#include "TranscribePeer.h"

#include "TestServer.h"
#include "WebSocketConversation.h"

#include <QJsonObject>

#include <cmath>

namespace {

QJsonObject typed(const char* type)
{
    return QJsonObject{{QStringLiteral("type"), QLatin1String(type)}};
}

QJsonObject transcript(const QString& text)
{
    QJsonObject message = typed("transcript");
    message.insert(QStringLiteral("text"), text);
    return message;
}

// The root mean square of little-endian 16-bit samples.
double rms(const QByteArray& pcm)
{
    // A trailing odd byte is left out, and data without a full sample counts as silence.
    const qsizetype count = pcm.size() / 2;
    if (count == 0) {
        return 0;
    }
    double sum = 0;
    for (qsizetype i = 0; i < count; ++i) {
        // Going through quint8 keeps a low byte of 0x80 or more from sign-extending into the high
        // one: the bytes FE FF give 0xFFFE, which is -2.
        const auto sample = qint16(quint16(quint8(pcm[2 * i])) | quint16(quint8(pcm[2 * i + 1])) << 8);
        sum += double(sample) * sample;
    }
    return std::sqrt(sum / double(count));
}

} // namespace

TranscribePeer::TranscribePeer(TestServer& server, QObject* parent) : QObject(parent)
{
    server.onWebSocket(QLatin1String(kPath),
                       [this](WebSocketConversation& conversation) { open(conversation); });
}

void TranscribePeer::open(WebSocketConversation& conversation)
{
    // The callbacks hold the index, not a reference, because appending a later session may move
    // the stored ones.
    const int index = int(m_sessions.size());
    Session session;
    session.conversation = &conversation;
    m_sessions.append(session);
    connect(&conversation, &WebSocketConversation::messageReceived, this,
            [this, index](const WebSocketMessage& message) {
                if (const auto object = message.jsonObject()) {
                    handle(index, *object);
                }
            });
    // sendTranscript() pings after each transcript and frames keep their order, so a pong shows
    // that the client has read that far.
    connect(&conversation, &WebSocketConversation::pongReceived, this,
            [this, index] { ++m_sessions[index].transcriptsHeard; });
}

void TranscribePeer::handle(int index, const QJsonObject& message)
{
    Session& session = m_sessions[index];
    const QString type = message.value(QLatin1String("type")).toString();
    session.messageTypes.append(type);
    if (type == QLatin1String("start_session")) {
        session.language = message.value(QLatin1String("language")).toString();
        if (m_script.sendReady) {
            session.conversation->sendJson(typed("session_ready"));
        }
        return;
    }
    if (type == QLatin1String("audio_chunk")) {
        handleAudio(index, message);
        return;
    }
    if (type != QLatin1String("end_session")) {
        return;
    }
    // The final transcript goes out before the completion, and the signal comes after both have
    // been sent. An empty final transcript is skipped.
    session.ended = true;
    if (!m_script.finalTranscript.isEmpty()) {
        sendTranscript(session, m_script.finalTranscript);
    }
    if (m_script.completeOnEnd) {
        session.conversation->sendJson(typed("session_complete"));
    }
    emit endSessionReceived(index);
}

void TranscribePeer::handleAudio(int index, const QJsonObject& message)
{
    Session& session = m_sessions[index];
    const QByteArray data = message.value(QLatin1String("data")).toString().toLatin1();
    auto decoded = QByteArray::fromBase64Encoding(data, QByteArray::AbortOnBase64DecodingErrors);
    // A malformed chunk only sets the flag: it adds no audio and does not advance the chunk count.
    if (!decoded || data.contains('\n')) {
        session.malformedChunk = true;
        return;
    }
    session.audio += *decoded;
    ++session.chunkCount;
    // Once one chunk is loud enough, the session stays marked. Quiet chunks before that still
    // count, so transcripts due after chunks 1 and 2 both go out at chunk 3 if speech starts
    // there. The loop stops at the first entry not yet due, so the script must list them by rising
    // chunk number.
    session.heardSpeech = session.heardSpeech || rms(*decoded) >= m_script.speechLevel;
    while (session.heardSpeech && session.scriptedSent < m_script.transcriptsAfterChunks.size() &&
           m_script.transcriptsAfterChunks.at(session.scriptedSent).first <= session.chunkCount) {
        sendTranscript(session, m_script.transcriptsAfterChunks.at(session.scriptedSent).second);
        ++session.scriptedSent;
    }
    // The count passes each number once, so the error is sent at most once per session. When the
    // drop falls on the same chunk, the error is sent first.
    if (m_script.errorAfterChunks && m_script.errorAfterChunks->first == session.chunkCount) {
        QJsonObject error = typed("error");
        error.insert(QStringLiteral("code"), QStringLiteral("RECOGNIZER"));
        error.insert(QStringLiteral("message"), m_script.errorAfterChunks->second);
        session.conversation->sendJson(error);
    }
    if (m_script.dropAfterChunks == session.chunkCount) {
        session.conversation->drop();
    }
}

void TranscribePeer::sendTranscript(Session& session, const QString& text)
{
    session.conversation->sendJson(transcript(text));
    session.conversation->ping();
    ++session.transcriptsSent;
}
