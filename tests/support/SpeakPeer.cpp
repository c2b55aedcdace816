/*
 * Answers WebSocket clients on one path with scripted audio or a generated tone. An accepted
 * conversation is known by its position in the connection list, which the message handler, the
 * answer and the signals share. A "speak" message is recorded first, then answered in full, and
 * speakReceived() is emitted only after the last frame was handed over.
 */
#include "SpeakPeer.h"

#include "TestServer.h"
#include "WebSocketConversation.h"

#include <QJsonObject>
#include <QtEndian>

#include <cmath>

SpeakPeer::SpeakPeer(TestServer& server, QObject* parent) : QObject(parent)
{
    server.onWebSocket(QLatin1String(kPath),
                       [this](WebSocketConversation& conversation) { open(conversation); });
}

QByteArray SpeakPeer::tone(double seconds, int sampleRate, double frequency)
{
    // A part of a frame is dropped. Half a second at 24000 Hz gives 12000 frames, so 24000 bytes.
    const auto frames = qsizetype(seconds * sampleRate);
    QByteArray bytes(frames * 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < frames; ++i) {
        const auto sample =
            qint16(std::lround(12000.0 * std::sin(2.0 * M_PI * frequency * double(i) / sampleRate)));
        qToLittleEndian(sample, bytes.data() + i * 2);
    }
    return bytes;
}

void SpeakPeer::open(WebSocketConversation& conversation)
{
    const int index = int(m_connections.size());
    m_connections.append(Connection{&conversation, {}});
    connect(&conversation, &WebSocketConversation::messageReceived, this,
            [this, index](const WebSocketMessage& message) {
                const auto object = message.jsonObject();
                if (!object || object->value(QLatin1String("type")).toString() != QLatin1String("speak"))
                    return;
                const QString text = object->value(QLatin1String("text")).toString();
                m_connections[index].texts.append(text);
                answer(index, text);
                emit speakReceived(index, text);
            });
}

void SpeakPeer::answer(int index, const QString& text)
{
    auto* conversation = m_connections[index].conversation;
    for (const auto& frame : m_script.preamble)
        conversation->sendText(frame);
    // Without a scripted rate no "start" goes out, but the tone still needs one.
    const int rate = int(m_script.sampleRate.value_or(24000));
    if (m_script.sampleRate) {
        conversation->sendJson(QJsonObject{{QStringLiteral("type"), QStringLiteral("start")},
                                           {QStringLiteral("sample_rate"), *m_script.sampleRate}});
    }
    QList<QByteArray> chunks = m_script.chunks;
    if (chunks.isEmpty()) {
        const QByteArray audio = tone(std::max(0.3, 0.03 * double(text.size())), rate);
        // Dividing before doubling keeps the step even, so no sample is split between chunks.
        // Twenty characters at 24000 Hz make 0.6 s, 28800 bytes, sent as six chunks of 4800.
        const qsizetype step = rate / 10 * 2;
        for (qsizetype at = 0; at < audio.size(); at += step)
            chunks.append(audio.mid(at, step));
    }
    if (!chunks.isEmpty())
        emit audioSending(index);
    for (const auto& chunk : chunks) {
        conversation->sendJson(QJsonObject{{QStringLiteral("type"), QStringLiteral("audio")},
                                           {QStringLiteral("data"), QString::fromLatin1(chunk.toBase64())}});
    }
    // StayOpen matches neither branch: the client gets no closing message.
    if (m_script.end == Script::End::Done)
        conversation->sendJson(QJsonObject{{QStringLiteral("type"), QStringLiteral("done")}});
    else if (m_script.end == Script::End::Error)
        conversation->sendJson(QJsonObject{{QStringLiteral("type"), QStringLiteral("error")},
                                           {QStringLiteral("code"), QStringLiteral("TTS_FAILED")}});
}
