#include "DemoAccount.h"
#include "TestServer.h"
#include "TranscribePeer.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QWebSocket>
#include <QWebSocketHandshakeOptions>

#include <gtest/gtest.h>

#include <vector>

// A namespace of its own: this file shares a batch with the folder's other suites.
namespace DemoTranscription {

namespace {

constexpr int kCeilingMs = 15000;
const QString kToken = QStringLiteral("demo-transcription-token");

// A 170 ms chunk of 16 kHz 16-bit audio at the given amplitude (a square wave), base64 in its
// message as the application sends it.
QString audioChunk(qint16 amplitude)
{
    std::vector<qint16> samples(2720);
    for (size_t i = 0; i < samples.size(); ++i) {
        samples[i] = (i / 20) % 2 ? amplitude : qint16(-amplitude);
    }
    const QByteArray pcm(reinterpret_cast<const char*>(samples.data()), qsizetype(samples.size() * 2));
    return QString::fromLatin1(
        QJsonDocument(QJsonObject{{QStringLiteral("type"), QStringLiteral("audio_chunk")},
                                  {QStringLiteral("data"), QString::fromLatin1(pcm.toBase64())}})
            .toJson(QJsonDocument::Compact));
}

// The demo account's transcriber, as the voice companion meets it: a stream of silence or of a
// quiet room's noise is heard as nothing however long it runs; once speech energy arrives the
// demo phrase follows, and the end of a dictation gives its final text.
TEST(DemoTranscriptionTest, SilenceIsHeardAsNothingAndSpeechAsTheDemoPhrase)
{
    TestServer server;
    ASSERT_TRUE(server.start());
    server.acceptToken(kToken);
    DemoAccount(server).install();
    auto* peer = server.findChild<TranscribePeer*>();
    ASSERT_NE(peer, nullptr);

    QWebSocket socket;
    QStringList transcripts;
    QStringList types;
    QObject::connect(&socket, &QWebSocket::textMessageReceived, [&](const QString& text) {
        const QJsonObject message = QJsonDocument::fromJson(text.toUtf8()).object();
        types << message.value(QLatin1String("type")).toString();
        if (types.last() == QLatin1String("transcript")) {
            transcripts << message.value(QLatin1String("text")).toString();
        }
    });
    QWebSocketHandshakeOptions options;
    options.setSubprotocols({QLatin1String(TestServer::kAuthSubprotocolPrefix) + kToken});
    socket.open(QUrl(server.wsBaseUrl() + QStringLiteral("/ws/transcribe")), options);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::ConnectedState; }, kCeilingMs));
    socket.sendTextMessage(QStringLiteral(R"({"type":"start_session","language":"auto"})"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return types.contains(QStringLiteral("session_ready")); }, kCeilingMs));

    // Twenty chunks of silence and of a quiet room (about -50 dBFS).
    for (int chunk = 0; chunk < 20; ++chunk) {
        socket.sendTextMessage(audioChunk(chunk % 2 ? 0 : 100));
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return peer->sessions().value(0).chunkCount == 20; }, kCeilingMs));
    EXPECT_TRUE(transcripts.isEmpty()) << transcripts.join(QStringLiteral(" | ")).toStdString();

    // A voice (about -20 dBFS).
    socket.sendTextMessage(audioChunk(3000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return transcripts.size() == 2; }, kCeilingMs));
    EXPECT_EQ(transcripts, (QStringList{QStringLiteral("Проверка"), QStringLiteral("Проверка диктовки")}));

    socket.sendTextMessage(QStringLiteral(R"({"type":"end_session"})"));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return types.contains(QStringLiteral("session_complete")); }, kCeilingMs));
    EXPECT_EQ(transcripts.last(), QStringLiteral("Проверка диктовки."));
}

} // namespace

} // namespace DemoTranscription
