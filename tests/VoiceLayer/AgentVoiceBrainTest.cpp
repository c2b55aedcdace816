/*
 * Drives AgentVoiceBrain end to end against an assistant server running on a local peer, then
 * checks both directions: what an utterance carries to the server, and what each kind of answer
 * becomes for the caller. A test sets up the fake focus and desktop, optionally scripts the peer's
 * frames, asks a question, and reads the recorded utterance along with the returned text and the
 * signals. One test without the fixture checks the session object on its own, with no server at
 * all.
 */
#include "Services/VoiceLayer/AgentVoiceBrain.h"

#include "Services/VoiceLayer/ActionAdapters.h"
#include "Services/VoiceLayer/AssistantClient.h"
#include "Services/VoiceLayer/AssistantFocus.h"

#include "AssistantPeer.h"
#include "ContextEngineOnFakes.h"
#include "TestServer.h"

#include <QJsonArray>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The provider hands this token to the client and SetUp has the server accept it; the two must
// agree or no conversation opens.
const QString kBrainToken = QStringLiteral("agent-brain-token-77aa");
// Put in both the active window and the capture target, so that the two describe one process.
constexpr qint32 kEditorPid = 5151;

QCoro::Task<std::optional<QString>> brainToken()
{
    co_return kBrainToken;
}

// The focus as the test sets it; it records whose activity it was asked for.
class TestFocus : public AssistantFocus
{
public:
    // nullopt and an empty string are different answers here: the first lets the brain choose a
    // key itself, the second is a key and is sent as it stands.
    std::optional<QString> contextKey() const override { return key; }
    std::optional<AgentSession> sessionInFront() const override { return session; }
    QString sessionActivity(const QString& sessionId) const override
    {
        asked.append(sessionId);
        return activity;
    }

    std::optional<QString> key;
    std::optional<AgentSession> session;
    QString activity;
    // Mutable because the const sessionActivity() appends to it.
    mutable QStringList asked;
};

// The server assistant on a local peer, and a context engine over fakes whose window in front is
// an editor showing one long line of text.
class AgentVoiceBrainTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs against a
        // server that did not start. The base URL is read only after this call.
        ASSERT_TRUE(server.start().has_value());
        server.acceptToken(kBrainToken);
        assistant = std::make_unique<AssistantClient>(
            server.wsBaseUrl(), [] { return brainToken(); }, [] { return QStringLiteral("ru"); },
            ActionAdapters::supported(), AssistantClient::Options{});
        assistant->start();
        brain = std::make_unique<AgentVoiceBrain>(desk.engine, *assistant, focus);
    }

    // Sets up the window and its picture in one go, since the reply builds both its focus fields
    // and its window text from the desk. Tests that skip this call have no window in front.
    void showEditor(const QString& screenText)
    {
        ActiveWindowInfo window;
        window.windowId = 9;
        window.pid = kEditorPid;
        window.wmClassName = QStringLiteral("kate");
        window.desktopId = QStringLiteral("org.kde.kate");
        window.title = QStringLiteral("main.cpp — Kate");
        desk.windows.setActiveWindow(window);
        ScreenCaptureTarget target;
        target.kind = ScreenCaptureTarget::Kind::Window;
        target.processId = kEditorPid;
        target.geometry = QRect(0, 0, 400, 300);
        target.title = window.title;
        desk.capture.windows = {target};
        desk.capture.picture = QImage(400, 300, QImage::Format_RGB32);
        desk.capture.picture.fill(Qt::white);
        // The recognizer is told its answer, so the blank white picture is enough and the screen
        // text is exactly what the test passed in.
        desk.recognizer.answer(QList<RecognizedLine>{{screenText, QRect(0, 10, 300, 20)}});
    }

    // waitFor spins the event loop until the reply is there, which lets the peer answer meanwhile.
    // Signals raised while the reply is being made have therefore arrived by the time this
    // returns.
    QString ask(const QString& text, const QList<VoiceLayerTurn>& history = {})
    {
        return QCoro::waitFor(brain->reply(text, history));
    }

    QList<QJsonObject> utterances() const { return peer.received(QStringLiteral("utterance")); }

    // The peer answers every utterance with these frames.
    void answerWith(QList<QJsonObject> frames)
    {
        // The lambda keeps its own copy of the frames, because the peer calls it long after this
        // function has returned. The script stays in force until the next call replaces it.
        peer.setDefaultScript(AssistantPeer::Script{AssistantPeer::Script::Hello::Ready, false,
                                                    [frames](const QJsonObject&) { return frames; }});
    }

    // The order matters: members are destroyed from last to first, so the brain goes before the
    // client, the engine and the focus it was built from, and the peer goes before its server.
    TestServer server;
    AssistantPeer peer{server};
    ContextEngineOnFakes desk{ContextEngineOnFakes::Screen::read};
    TestFocus focus;
    std::unique_ptr<AssistantClient> assistant;
    std::unique_ptr<AgentVoiceBrain> brain;
};

TEST_F(AgentVoiceBrainTest, AnUtteranceCarriesTheFocusTheAgentSessionAndTheWindow)
{
    // Longer than the window text may be, so that the limit checked at the end really cuts
    // something.
    showEditor(QString(9000, QChar(u'ж')));
    AgentSession session;
    session.id = QStringLiteral("/home/u/.claude/projects/-home-u-shop/a.jsonl");
    session.cwd = QStringLiteral("/home/u/shop");
    session.isWorking = true;
    session.waitingForUser = true;
    // 10000 characters, of which the last 6000 are all 'b'. The expected last_turn is those 6000,
    // so the end of a long turn is kept and its beginning is dropped.
    session.lastTurnText = QString(4000, QLatin1Char('a')) + QString(6000, QLatin1Char('b'));
    focus.session = session;
    focus.activity =
        QStringLiteral("Сейчас 10:00:00. Агент: работает (ход не закончен)\n- 09:59:58 правит a.cpp\n");
    // An engaged optional holding an empty string. The expected context_key is that empty string
    // and not "kate", so the application's name steps in only when the owner gives no key.
    focus.key = QString();
    const QJsonObject speech = AssistantPeer::speak(QStringLiteral("Агент правит a.cpp"));
    answerWith({speech});

    // The spaces around the question must reach the server untouched; the check of "text" below
    // relies on them.
    EXPECT_EQ(ask(QStringLiteral("  что делает агент?  ")), QStringLiteral("Агент правит a.cpp"));
    EXPECT_EQ(brain->lastSpeakID(), speech.value(QLatin1String("id")).toString());
    ASSERT_EQ(utterances().size(), 1);
    const QJsonObject sent = utterances()[0];
    EXPECT_EQ(sent.value(QLatin1String("text")).toString(), QStringLiteral("  что делает агент?  "));
    EXPECT_EQ(sent.value(QLatin1String("focus")).toObject(),
              (QJsonObject{{QStringLiteral("context_key"), QString()},
                           {QStringLiteral("app"), QStringLiteral("kate")},
                           {QStringLiteral("bundle_id"), QStringLiteral("org.kde.kate")},
                           {QStringLiteral("window_title"), QStringLiteral("main.cpp — Kate")}}));
    // The session is both working and waiting, and "working" wins. The project is the last part of
    // cwd, /home/u/shop giving "shop". The activity is split at line breaks, so two lines that
    // each end in one give three elements, the last of them empty.
    EXPECT_EQ(sent.value(QLatin1String("agent_session")).toObject(),
              (QJsonObject{{QStringLiteral("id"), session.id},
                           {QStringLiteral("project"), QStringLiteral("shop")},
                           {QStringLiteral("agent"), QStringLiteral("claude-code")},
                           {QStringLiteral("state"), QStringLiteral("working")},
                           {QStringLiteral("last_turn"), QString(6000, QLatin1Char('b'))},
                           {QStringLiteral("activity"),
                            QJsonArray{QStringLiteral("Сейчас 10:00:00. Агент: работает (ход не закончен)"),
                                       QStringLiteral("- 09:59:58 правит a.cpp"), QString()}}}));
    EXPECT_EQ(focus.asked, QStringList{session.id});
    const QString window = sent.value(QLatin1String("window")).toString();
    // The heading is still whole at the start, so the cut to the limit falls on the recognized
    // text after it.
    EXPECT_EQ(window.size(), AgentVoiceBrain::kWindowCharacters);
    EXPECT_TRUE(window.startsWith(QStringLiteral("Активное приложение: kate, окно «main.cpp — Kate»\n")));
    ASSERT_TRUE(desk.engine.snapshot()) << "the reply took a fresh snapshot";
}

TEST_F(AgentVoiceBrainTest, WithNothingKnownOnlyTheDefaultKeyGoesAndHistoryChangesNothing)
{
    // The same question goes once without and once with thirty earlier turns, and both utterances
    // must meet the same checks.
    QList<VoiceLayerTurn> history;
    for (int i = 0; i < 30; ++i)
        history.append(
            VoiceLayerTurn::make(QStringLiteral("вопрос %1").arg(i), QStringLiteral("ответ"), 0.5, {}));
    EXPECT_EQ(ask(QStringLiteral("привет")), QStringLiteral("Ответ: привет"));
    EXPECT_EQ(ask(QStringLiteral("привет"), history), QStringLiteral("Ответ: привет"));
    ASSERT_EQ(utterances().size(), 2);
    for (const QJsonObject& sent : utterances()) {
        // Comparing the whole object also proves that app, bundle_id and window_title are left
        // out, not sent empty, when no window is in front.
        EXPECT_EQ(sent.value(QLatin1String("focus")).toObject(),
                  (QJsonObject{{QStringLiteral("context_key"), QStringLiteral("default")}}));
        EXPECT_FALSE(sent.contains(QLatin1String("agent_session")));
        EXPECT_EQ(sent.value(QLatin1String("window")).toString(), QString());
    }

    // Without a key of the owner the application's name is the key.
    showEditor(QStringLiteral("строка"));
    // The focus still has no key, so only the window has changed since the checks above.
    ask(QStringLiteral("а теперь?"));
    EXPECT_EQ(
        utterances().last().value(QLatin1String("focus")).toObject().value(QLatin1String("context_key")),
        QStringLiteral("kate"));
}

TEST_F(AgentVoiceBrainTest, EachKindOfReplyEndsAsItShould)
{
    std::optional<std::tuple<QString, QString, qint64>> confirmed;
    int unavailable = 0;
    QObject::connect(brain.get(), &AgentVoiceBrain::confirmAsked,
                     [&](const QString& id, const QString& speech, qint64 seconds) {
                         confirmed = std::tuple(id, speech, seconds);
                     });

    // A spoken reply comes first so that an id is set; without it the later check for nullopt
    // would pass even if nothing had been cleared.
    ASSERT_EQ(ask(QStringLiteral("скажи")), QStringLiteral("Ответ: скажи"));
    ASSERT_TRUE(brain->lastSpeakID());

    answerWith({QJsonObject{{QStringLiteral("type"), QStringLiteral("ask_confirm")},
                            {QStringLiteral("confirm_id"), QStringLiteral("c-1")},
                            {QStringLiteral("speech"), QStringLiteral("Удалить файл?")},
                            {QStringLiteral("expires_in"), 20}}});
    // The question to confirm is returned as the text to say, while its id and time limit reach
    // the owner only through the signal.
    EXPECT_EQ(ask(QStringLiteral("удали")), QStringLiteral("Удалить файл?"));
    ASSERT_TRUE(confirmed);
    EXPECT_EQ(*confirmed, std::tuple(QStringLiteral("c-1"), QStringLiteral("Удалить файл?"), qint64(20)));
    EXPECT_EQ(brain->lastSpeakID(), std::nullopt) << "a reply of another kind clears the id";

    answerWith({QJsonObject{{QStringLiteral("type"), QStringLiteral("notice")},
                            {QStringLiteral("text"), QStringLiteral("ок")}}});
    EXPECT_EQ(ask(QStringLiteral("тихо")), QString());

    // An error answers nothing: without the owner's handler nothing else happens, with it it is told.
    answerWith({QJsonObject{{QStringLiteral("type"), QStringLiteral("error")},
                            {QStringLiteral("code"), QStringLiteral("BUSY")}}});
    // Asked before the handler is connected, so this first error is not counted; the same question
    // below raises the count to 1, not 2.
    EXPECT_EQ(ask(QStringLiteral("ошибка")), QString());
    QObject::connect(brain.get(), &AgentVoiceBrain::unavailable, [&unavailable] { ++unavailable; });
    EXPECT_EQ(ask(QStringLiteral("ошибка")), QString());
    EXPECT_EQ(unavailable, 1);
    // One utterance per question, the failed ones included: five questions, five utterances, so an
    // error is not followed by a second attempt.
    EXPECT_EQ(utterances().size(), 5);
}

// sessionObject() is called directly with an empty activity, so neither the fixture nor a server
// is needed. The cases fix the precedence: working beats waiting, and a session that is neither is
// idle.
TEST(AgentVoiceBrainSession, StateAndLastTurnFollowTheSession)
{
    struct Case
    {
        bool working;
        bool waiting;
        const char* state;
    };
    for (const Case& c :
         {Case{true, true, "working"}, Case{false, true, "waiting"}, Case{false, false, "idle"}}) {
        AgentSession session;
        // cwd stays unset in these cases, which is why the project falls back to "Claude".
        session.id = QStringLiteral("/l.jsonl");
        session.isWorking = c.working;
        session.waitingForUser = c.waiting;
        const QJsonObject object = AgentVoiceBrain::sessionObject(session, QString());
        EXPECT_EQ(object.value(QLatin1String("state")).toString(), QLatin1String(c.state));
        EXPECT_EQ(object.value(QLatin1String("last_turn")).toString(), QString());
        EXPECT_EQ(object.value(QLatin1String("project")).toString(), QStringLiteral("Claude"));
        // Splitting an empty activity yields one empty element, not an empty array.
        EXPECT_EQ(object.value(QLatin1String("activity")).toArray(), QJsonArray{QString()});
    }
}

} // namespace
