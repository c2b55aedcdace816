/*
 * Checks both directions of the transcription protocol's JSON with no socket involved. The
 * builders for client messages are compared with exact strings, and the parser is run over a table
 * of server frames. A frame becomes one event or nothing, and a second output reports a type name
 * that the parser does not know.
 */
#include "Services/Recording/TranscribeProtocol.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

using Event = TranscribeWebSocketEvent;
using Kind = TranscribeWebSocketEvent::Kind;

} // namespace

TEST(TranscribeProtocolTest, ClientMessagesAreCompactJsonWithTypeFirst)
{
    // Comparing the whole string also pins the key order: a QJsonObject written out sorts its keys
    // and would put "language" before "type".
    EXPECT_EQ(TranscribeProtocol::startSession(QStringLiteral("auto")),
              QStringLiteral(R"({"type":"start_session","language":"auto"})"));
    EXPECT_EQ(TranscribeProtocol::endSession(), QStringLiteral(R"({"type":"end_session"})"));
    // The explicit length keeps the zero byte, where a plain C string would end. In base64, 01 00
    // ff becomes AQD/ and the leftover 7f becomes fw==.
    EXPECT_EQ(TranscribeProtocol::audioChunk(QByteArray("\x01\x00\xff\x7f", 4)),
              QStringLiteral(R"({"type":"audio_chunk","data":"AQD/fw=="})"));

    // A quote, a backslash and a newline must be escaped, or the value would break out of its JSON
    // string; parsing the message back must give the same text.
    const QString odd = QStringLiteral("e\"n\\\n");
    const QString message = TranscribeProtocol::startSession(odd);
    EXPECT_TRUE(message.startsWith(QLatin1String(R"({"type":"start_session","language":")")));
    const QJsonObject parsed = QJsonDocument::fromJson(message.toUtf8()).object();
    EXPECT_EQ(parsed.size(), 2);
    EXPECT_EQ(parsed.value(QLatin1String("language")).toString(), odd);
}

TEST(TranscribeProtocolTest, ServerMessagesBecomeEventsOrAreIgnored)
{
    struct Case
    {
        const char* frame;
        std::optional<Event> expected;
        // Stays empty unless the frame has a string type that is not recognised: "pong" is
        // reported, while a missing type or the number 5 is not.
        const char* unknownType;
    };
    // Blank transcripts are dropped, but spaces around real text are kept. Error fields fall back
    // one by one: code 7 is not a string and gives UNKNOWN, while the message "bad" beside it
    // survives.
    const std::vector<Case> cases = {
        {R"({"type":"session_ready"})", Event::of(Kind::SessionReady), ""},
        {R"({"type":"transcript","text":"  hello world "})", Event::of(Kind::Transcript, "  hello world "),
         ""},
        {R"({"type":"transcript","text":" \n\t "})", std::nullopt, ""},
        {R"({"type":"transcript","text":""})", std::nullopt, ""},
        {R"({"type":"transcript","text":42})", std::nullopt, ""},
        {R"({"type":"transcript"})", std::nullopt, ""},
        {R"({"type":"session_complete","extra":1})", Event::of(Kind::SessionComplete), ""},
        {R"({"type":"error","code":"QUOTA","message":"Лимит исчерпан"})",
         Event::serverError("QUOTA", QStringLiteral("Лимит исчерпан")), ""},
        {R"({"type":"error"})", Event::serverError("UNKNOWN", "Unknown error"), ""},
        {R"({"type":"error","code":7,"message":"bad"})", Event::serverError("UNKNOWN", "bad"), ""},
        {R"({"type":"pong"})", std::nullopt, "pong"},
        {R"({})", std::nullopt, ""},
        {R"([])", std::nullopt, ""},
        {R"(not json)", std::nullopt, ""},
        {R"({"type":5})", std::nullopt, ""},
    };
    for (const Case& c : cases) {
        QString unknownType;
        const auto event = TranscribeProtocol::parseServerMessage(QString::fromUtf8(c.frame), &unknownType);
        EXPECT_EQ(event, c.expected) << c.frame;
        EXPECT_EQ(unknownType, QString::fromUtf8(c.unknownType)) << c.frame;
    }
}
