/*
 * Runs SpeechPlayer against a scripted WebSocket peer and a fake audio output, then checks the
 * frame parser on its own. A test gives the peer a script and calls speak(); the player connects,
 * receives the frames and passes the chunks to the output, whose records are compared at the end.
 * The script must be set before speak(), because it is played to the connection that this speech
 * opens. Waits run the Qt event loop, so the stream advances while a test is waiting.
 */
#include "Services/VoiceLayer/SpeechPlayer.h"

#include "Platform/Fake/FakeSpeechOutput.h"
#include "Services/VoiceLayer/SpeechStreamFrame.h"

#include "SpeakPeer.h"
#include "TestServer.h"
#include "WebSocketConversation.h"

#include <QCoro/QCoroTask>
#include <QTest>

#include <gtest/gtest.h>

namespace {

constexpr int kSpeakCeilingMs = 15000;
const QString kSpeakToken = QStringLiteral("speak-token-90ab");

class SpeechPlayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start().has_value());
        server.acceptToken(kSpeakToken);
        output.setAutoPlay(true);
        playerPointer = std::make_unique<SpeechPlayer>(server.wsBaseUrl(), output);
        // Notes how many chunks the output held at each firstAudio: a 0 for the first speech shows
        // that the signal comes before its first chunk is handed over.
        QObject::connect(playerPointer.get(), &SpeechPlayer::firstAudio,
                         [this] { chunksAtFirstAudio.append(int(output.chunks().size())); });
    }

    bool speak(const QString& text) { return QCoro::waitFor(player().speak(text, kSpeakToken)); }

    TestServer server;
    SpeakPeer peer{server};
    FakeSpeechOutput output;
    std::unique_ptr<SpeechPlayer> playerPointer;
    SpeechPlayer& player() { return *playerPointer; }
    QList<int> chunksAtFirstAudio;
};

TEST_F(SpeechPlayerTest, StreamsEveryChunkToTheOutputAndReturnsOnceHeard)
{
    SpeakPeer::Script script;
    script.sampleRate = 16000;
    // The sizes matter: 3200 and 5 bytes arrive whole, though 5 is odd, while the single byte
    // never shows up in the output.
    script.chunks = {QByteArray(3200, 'a'), QByteArray(5, 'b'), QByteArray(1, 'c')};
    // None of these frames may leave a trace: a rate given as a string, base64 broken by a line
    // break, characters outside the base64 alphabet, an array in place of an object, and an
    // unknown type. Were the first accepted, sampleRates() would list 8000 as well.
    script.preamble = {QStringLiteral(R"({"type":"start","sample_rate":"8000"})"),
                       QStringLiteral(R"({"type":"audio","data":"AAAA\nAAAA"})"),
                       QStringLiteral(R"({"type":"audio","data":"@@@@"})"), QStringLiteral("[]"),
                       QStringLiteral(R"({"type":"mystery"})")};
    peer.setScript(script);

    EXPECT_TRUE(speak(QStringLiteral("Добрый день")));
    ASSERT_EQ(peer.connections().size(), 1);
    EXPECT_EQ(peer.connections()[0].texts, QStringList{QStringLiteral("Добрый день")});
    EXPECT_EQ(peer.connections()[0].conversation->subprotocol(),
              QStringLiteral("kestro.auth.") + kSpeakToken);
    EXPECT_EQ(output.sampleRates(), QList<double>{16000});
    EXPECT_EQ(output.chunks(), (QList<QByteArray>{QByteArray(3200, 'a'), QByteArray(5, 'b')}));
    EXPECT_EQ(chunksAtFirstAudio, QList<int>{0});
    // speak() may return before the connection is closed, so the close code is read only after the
    // disconnect; 1000 is a normal closure.
    auto* conversation = peer.connections()[0].conversation;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !conversation->isConnected(); }, kSpeakCeilingMs));
    EXPECT_EQ(conversation->closeCode(), 1000);
    EXPECT_EQ(player().state(), SpeechPlayer::State::Idle);
}

// The output is shared with the desktop voice, which sets a rate of its own: a speech without a
// "start" sets the rate of the server voice again (the last one it announced, 24000 Hz before any)
// before its first chunk.
TEST_F(SpeechPlayerTest, EverySpeechSetsItsOwnRateBeforeItsFirstChunk)
{
    SpeakPeer::Script announced;
    announced.sampleRate = 16000;
    announced.chunks = {QByteArray(320, 'a')};
    SpeakPeer::Script unannounced;
    unannounced.sampleRate = std::nullopt;
    unannounced.chunks = {QByteArray(320, 'b')};

    peer.setScript(unannounced);
    EXPECT_TRUE(speak(QStringLiteral("Первая")));
    output.setSampleRate(22050);
    peer.setScript(announced);
    EXPECT_TRUE(speak(QStringLiteral("Вторая")));
    output.setSampleRate(22050);
    peer.setScript(unannounced);
    EXPECT_TRUE(speak(QStringLiteral("Третья")));
    // Traced: 24000 is the default for the first speech, 22050 the test's own change, 16000 the
    // rate the second speech announces, 22050 the test again, and 16000 the remembered rate for
    // the third.
    EXPECT_EQ(output.sampleRates(), (QList<double>{24000, 22050, 16000, 22050, 16000}));
}

TEST_F(SpeechPlayerTest, TheResultSaysWhetherTheServerVoiceSpoke)
{
    struct Case
    {
        const char* name;
        QList<QByteArray> chunks;
        SpeakPeer::Script::End end;
        bool spoke;
    };
    const QList<Case> cases = {
        {"done before any audio", {}, SpeakPeer::Script::End::Done, false},
        {"error before any audio", {}, SpeakPeer::Script::End::Error, false},
        {"error after audio", {QByteArray(480, 'x')}, SpeakPeer::Script::End::Error, true},
        {"an empty chunk counts as audio", {QByteArray()}, SpeakPeer::Script::End::Done, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new script for each case keeps one preamble out of the next; the player is shared, so
        // no result may carry over either.
        SpeakPeer::Script script;
        // The peer sends a tone when it has no chunks: one frame of silence stands for "no audio".
        script.chunks = c.chunks.isEmpty() ? QList<QByteArray>{} : c.chunks;
        script.end = c.end;
        // True for the first two cases. The last case holds a list with one empty chunk, so the
        // list itself is not empty and no early "done" is sent.
        if (c.chunks.isEmpty())
            script.preamble = {QStringLiteral(R"({"type":"done"})")};
        peer.setScript(script);
        EXPECT_EQ(speak(QStringLiteral("текст")), c.spoke);
    }
}

TEST_F(SpeechPlayerTest, StopCutsTheSpeechAndEndsTheWaitAtOnce)
{
    // The output no longer finishes by itself, so after the stream has ended the player stays in
    // Draining until stop() is called.
    output.setAutoPlay(false);
    SpeakPeer::Script script;
    script.chunks = {QByteArray(48000, 'a')};
    peer.setScript(script);
    auto speaking = player().speak(QStringLiteral("длинная речь"), kSpeakToken);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return player().state() == SpeechPlayer::State::Draining; }, kSpeakCeilingMs));
    player().stop();
    EXPECT_TRUE(QCoro::waitFor(std::move(speaking)));
    EXPECT_EQ(output.stopCount(), 1);
}

TEST_F(SpeechPlayerTest, ASecondSpeakNeverStrandsTheFirst)
{
    SpeakPeer::Script script;
    script.chunks = {QByteArray(4800, 'a')};
    // The first stream gets no end frame, so its wait can end only through the second speak().
    script.end = SpeakPeer::Script::End::StayOpen;
    peer.setScript(script);
    auto first = player().speak(QStringLiteral("первая"), kSpeakToken);
    ASSERT_TRUE(QTest::qWaitFor([&] { return output.chunks().size() == 1; }, kSpeakCeilingMs));

    script.end = SpeakPeer::Script::End::Done;
    peer.setScript(script);
    auto second = player().speak(QStringLiteral("вторая"), kSpeakToken);
    EXPECT_TRUE(QCoro::waitFor(std::move(first)));
    EXPECT_TRUE(QCoro::waitFor(std::move(second)));
    auto* firstConversation = peer.connections()[0].conversation;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !firstConversation->isConnected(); }, kSpeakCeilingMs));
    // 1001 marks a speech that was replaced, in contrast to 1000 for one that ran to its end.
    EXPECT_EQ(firstConversation->closeCode(), 1001);
    EXPECT_EQ(chunksAtFirstAudio, (QList<int>{0, 1}));
}

TEST(SpeechStreamFrameTest, FramesAreReadLeniently)
{
    struct Case
    {
        QString text;
        SpeechStreamFrame::Kind kind;
    };
    // A malformed frame is read as ignored instead of failing. A rate must be a JSON number above
    // zero, and base64 is strict: the one space in "AA E=" is enough to reject it. An error stays
    // an error even when its code is not a string; the code then reads "?".
    const QList<Case> cases = {
        {QStringLiteral(R"({"type":"start","sample_rate":22050.5})"), SpeechStreamFrame::Kind::start},
        {QStringLiteral(R"({"type":"start","sample_rate":"16000"})"), SpeechStreamFrame::Kind::ignored},
        {QStringLiteral(R"({"type":"start","sample_rate":0})"), SpeechStreamFrame::Kind::ignored},
        {QStringLiteral(R"({"type":"audio","data":"AAE="})"), SpeechStreamFrame::Kind::audio},
        {QStringLiteral(R"({"type":"audio","data":"AA E="})"), SpeechStreamFrame::Kind::ignored},
        {QStringLiteral(R"({"type":"audio","data":5})"), SpeechStreamFrame::Kind::ignored},
        {QStringLiteral(R"({"type":"done"})"), SpeechStreamFrame::Kind::done},
        {QStringLiteral(R"({"type":"error","code":3})"), SpeechStreamFrame::Kind::error},
        {QStringLiteral(R"({"type":7})"), SpeechStreamFrame::Kind::ignored},
        {QStringLiteral("\"done\""), SpeechStreamFrame::Kind::ignored},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(SpeechStreamFrame::read(c.text).kind, c.kind);
    }
    EXPECT_EQ(SpeechStreamFrame::read(QStringLiteral(R"({"type":"error","code":3})")).code,
              QStringLiteral("?"));
    // The length is passed because the first byte is zero: read as a C string, the literal would
    // give an empty array.
    EXPECT_EQ(SpeechStreamFrame::read(QStringLiteral(R"({"type":"audio","data":"AAE="})")).audio,
              QByteArray("\x00\x01", 2));
}

} // namespace
