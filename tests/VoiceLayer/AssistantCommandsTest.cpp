/*
 * Checks how AssistantCommands turns the assistant's JSON commands into cards, confirmations,
 * local actions, text typed for coding agents, and replies. A command takes one of two paths:
 * pushed through the test server, it reaches the commands object over the client's connection and
 * the test waits for the reply at the peer; passed straight to handle(), its effect is read from
 * the model or the signals on the following lines. make() has to come first, because it builds and
 * starts the commands object over the fixture's shared model and fakes, and pushes follow only
 * once connected() has returned true. Card and confirmation lifetimes advance only when fire()
 * releases the manual scheduler's timers.
 */
#include "Services/VoiceLayer/AssistantCommands.h"

#include "Models/VoiceLayer/VoiceLayerModel.h"
#include "Platform/Fake/FakeAccessibility.h"
#include "Platform/Fake/FakeChildProcess.h"
#include "Platform/Fake/FakeDesktopInput.h"
#include "Platform/Fake/FakeFileWatch.h"
#include "Platform/Fake/FakeInputGrabs.h"
#include "Platform/Fake/FakeUrlOpener.h"
#include "Services/CodingAgents/Sessions/AgentSessionWatcher.h"
#include "Services/CodingAgents/Sessions/LiveAgentSessions.h"
#include "Services/UIActuation/UIActuator.h"
#include "Services/VoiceLayer/ActionAdapters.h"
#include "Services/VoiceLayer/AssistantClient.h"

#include "AgentDesktopFixture.h"
#include "AssistantPeer.h"
#include "LogCapture.h"
#include "ManualScheduler.h"
#include "TableAgentHosts.h"
#include "TestServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// Upper bound for one wait, not a delay: the wait ends as soon as its condition holds, so the full
// 20 seconds are spent only when a test is about to fail.
constexpr int kCommandsCeilingMs = 20000;
const QString kCommandsToken = QStringLiteral("assistant-commands-token-9e2b");

// Finishes without suspending, so the client has its token at once. The value must be the one
// SetUp hands to server.acceptToken.
QCoro::Task<std::optional<QString>> commandsToken()
{
    co_return kCommandsToken;
}

// qWaitFor keeps processing Qt events while it polls, which is what lets socket traffic and
// coroutines on this same thread make progress. A condition must therefore only read state, as it
// may be evaluated many times.
bool waitForCommands(const std::function<bool()>& condition)
{
    return QTest::qWaitFor(condition, kCommandsCeilingMs);
}

// Builds a flat command for the tests. Keys are taken as Latin-1, so they must stay ASCII, while
// values may hold any text. Fields are inserted after "type", so a repeated key replaces the
// earlier value.
QJsonObject commandOf(const QString& type,
                      std::initializer_list<std::pair<const char*, QJsonValue>> fields = {})
{
    QJsonObject command{{QStringLiteral("type"), type}};
    for (const auto& [key, value] : fields)
        command.insert(QLatin1StringView(key), value);
    return command;
}

// The commands between the assistant on a local peer, the local actions over fakes, an application
// on a fake accessibility tree for the interface actions, and, where a test sets them, the coding
// agents' session logs and the terminals hosting them. The card's and the confirmation's timers
// run when the test fires them.
class AssistantCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The server has to be listening before its base URL is read for the client below. A fatal
        // failure here makes GoogleTest skip the test body, so tests may dereference assistant and
        // actions without checking them.
        ASSERT_TRUE(server.start().has_value());
        server.acceptToken(kCommandsToken);
        assistant = std::make_unique<AssistantClient>(
            server.wsBaseUrl(), [] { return commandsToken(); }, [] { return QStringLiteral("ru"); },
            ActionAdapters::supported(), AssistantClient::Options{});
        // Both path arguments name the fixture's temporary folder, which is removed together with
        // the fixture.
        actions = std::make_unique<ActionAdapters>(launcher, urlOpener, QStringList{scratch.path()},
                                                   scratch.path());
    }

    // Builds and starts the object under test. The three pointers default to null, and a test
    // without them still gets an answer to "send_to_agent": the error NO_HOST_APP. The returned
    // reference stays valid until the fixture is destroyed or make() is called again.
    AssistantCommands& make(AgentSessionWatcher* sessionLogs = nullptr, AgentSender* sender = nullptr,
                            LiveAgentSessions* liveSessions = nullptr)
    {
        commands = std::make_unique<AssistantCommands>(AssistantCommands::Collaborators{
            model, *assistant, *actions, &actuator, sessionLogs, sender, scheduler.scheduler(),
            [this](std::chrono::milliseconds pause) -> QCoro::Task<> {
                // The requested pause is recorded and the coroutine completes at once, so tests
                // can check the length of the wait without spending it.
                pauses.append(pause);
                co_return;
            },
            liveSessions});
        // Connected before start(), so no spoken text can be asked for while nobody records it.
        // Signals run synchronously here, so speeches is already filled when handle() returns.
        QObject::connect(commands.get(), &AssistantCommands::speechAsked,
                         [this](const QString& id, const QString& text) {
                             speeches.append({id, text});
                         });
        commands->start();
        assistant->start();
        return *commands;
    }

    // Needed before peer.push(), which writes to an open connection. Tests that only call handle()
    // and look at the model can leave it out.
    bool connected()
    {
        return waitForCommands([&] { return assistant->state() == AssistantClient::State::Connected; });
    }

    // True when at least one timer was waiting with this delay. Expecting true therefore checks
    // two things: that the lifetime was scheduled with exactly this length, and, through the model
    // afterwards, what its expiry did.
    bool fire(std::chrono::milliseconds delay) { return scheduler.fireAll(delay) > 0; }

    // The session log Claude Code writes for the project /home/u/api (session "sess-api"), in the
    // folder of logs; its path, or an empty text when it cannot be written.
    static QString writeApiSessionLog(const QTemporaryDir& logs)
    {
        // The folder name is the project path with its slashes turned into dashes. The file name
        // "b" deliberately differs from the session id "sess-api" in the line below, so a lookup
        // by log path and a lookup by session id cannot be confused.
        const QString log = logs.filePath(QStringLiteral("-home-u-api/b.jsonl"));
        QFile file(log);
        if (!QDir().mkpath(QFileInfo(log).path()) || !file.open(QIODevice::WriteOnly)) {
            return {};
        }
        // One complete JSON line, ended by a newline. The file is closed when it goes out of scope
        // on return, so the text is on disk before a watcher is started on the folder.
        file.write(R"({"type":"user","cwd":"/home/u/api","sessionId":"sess-api","message":{"content":"q"}})"
                   "\n");
        return log;
    }

    // Messages of one type as the peer received them. Tests index into this list, so they rely on
    // the replies' order of arrival and wait for the exact count before they read an entry.
    QList<QJsonObject> sent(const QString& type) const { return peer.received(type); }

    // Declaration order matters: members are destroyed in reverse, so commands goes before the
    // actions, assistant, scheduler, model and actuator it was given, and peer goes before the
    // server it is attached to. A new collaborator of commands belongs above it.
    TestServer server;
    AssistantPeer peer{server};
    QTemporaryDir scratch;
    FakeChildProcessLauncher launcher;
    FakeUrlOpener urlOpener;
    FakeAccessibility accessibility;
    FakeDesktopInput input;
    FakeInputGrabs grabs;
    // The text callback returns its input unchanged, so the names set in the fake accessibility
    // tree show up literally in the observations.
    UIActuator actuator{accessibility,       input, grabs, [](const QString& text) { return text; }, 1,
                        UIActuator::Timing{}};
    VoiceLayerModel model;
    ManualScheduler scheduler;
    // These three are empty until SetUp fills assistant and actions and make() fills commands,
    // because the client needs the URL of a running server and the commands need a test's choice
    // of collaborators.
    std::unique_ptr<AssistantClient> assistant;
    std::unique_ptr<ActionAdapters> actions;
    std::unique_ptr<AssistantCommands> commands;
    QList<std::pair<QString, QString>> speeches;
    // The pauses before the observations that follow local actions; none is waited out.
    QList<std::chrono::milliseconds> pauses;
};

// Sends one command of each answered or displayed kind through the connection, then checks that
// stopping the layer clears its card and makes it deaf to further commands.
TEST_F(AssistantCommandsTest, TheAssistantsCommandsAreCarriedOutAndAnswered)
{
    auto& layer = make();
    ASSERT_TRUE(connected());
    // Longer than the card's limit: of these 200 characters the card keeps the first 160, as
    // checked below.
    const QString longText(200, QChar(u'ж'));
    peer.push(0, QJsonObject{{QStringLiteral("type"), QStringLiteral("send_to_agent")},
                             {QStringLiteral("id"), QStringLiteral("s1")},
                             {QStringLiteral("session_id"), QStringLiteral("unknown-session")},
                             {QStringLiteral("text"), QStringLiteral("rm -rf build")}});
    // "params" is a number instead of an object on purpose. The command must still be answered,
    // with UNSUPPORTED, and not dropped, since the assistant waits for a reply to "a1".
    peer.push(0, QJsonObject{{QStringLiteral("type"), QStringLiteral("run_action")},
                             {QStringLiteral("id"), QStringLiteral("a1")},
                             {QStringLiteral("action"), QStringLiteral("mail_find")},
                             {QStringLiteral("params"), 5}});
    peer.push(0, QJsonObject{{QStringLiteral("type"), QStringLiteral("notice")},
                             {QStringLiteral("importance"), QStringLiteral("question")},
                             {QStringLiteral("text"), longText}});
    peer.push(0, QJsonObject{{QStringLiteral("type"), QStringLiteral("ask_confirm")},
                             {QStringLiteral("id"), QStringLiteral("q7")},
                             {QStringLiteral("confirm_id"), QStringLiteral("c7")},
                             {QStringLiteral("speech"), QStringLiteral("Удалить файл?")}});
    ASSERT_TRUE(waitForCommands([&] { return sent(QStringLiteral("action_result")).size() == 2; }));

    const auto results = sent(QStringLiteral("action_result"));
    EXPECT_EQ(results[0].value(QLatin1String("reply_to")).toString(), QStringLiteral("s1"));
    // The default of true makes a reply with a missing or non-boolean "ok" fail here; toBool()
    // alone would read such a reply as the expected false.
    EXPECT_FALSE(results[0].value(QLatin1String("ok")).toBool(true));
    EXPECT_EQ(results[0].value(QLatin1String("error")).toString(), QStringLiteral("NO_HOST_APP"));
    EXPECT_EQ(results[1].value(QLatin1String("error")).toString(), QStringLiteral("UNSUPPORTED"));
    EXPECT_EQ(
        results[1].value(QLatin1String("observation")).toObject().value(QLatin1String("reply_to")).toString(),
        QStringLiteral("a1"));
    // Exactly one entry for two answers: the pause precedes only the result of "run_action", and
    // the refused "send_to_agent" asks for none.
    EXPECT_EQ(pauses, QList<std::chrono::milliseconds>{700ms}) << "the local action's result waits 0.7 s";
    ASSERT_TRUE(model.notice().has_value());
    EXPECT_EQ(model.notice()->title, QStringLiteral("агент спрашивает"));
    EXPECT_EQ(model.notice()->text, longText.left(160));
    // With neither a project nor a known session in the command, the card falls back on this
    // generic name.
    EXPECT_EQ(model.notice()->turn.project, QStringLiteral("агент"));
    // Two ids are in play. The pending confirmation is known by "confirm_id" (c7), while the
    // spoken question carries the command's own "id" (q7), by which the end of its speech can be
    // told apart from other speech.
    ASSERT_TRUE(model.pendingConfirm().has_value());
    EXPECT_EQ(model.pendingConfirm()->id, QStringLiteral("c7"));
    EXPECT_EQ(speeches,
              (QList<std::pair<QString, QString>>{{QStringLiteral("q7"), QStringLiteral("Удалить файл?")}}));

    // Declining does two things: it tells the assistant with a "control" message and removes the
    // question from the model.
    layer.cancelConfirm();
    ASSERT_TRUE(waitForCommands([&] { return sent(QStringLiteral("control")).size() == 1; }));
    EXPECT_FALSE(model.pendingConfirm().has_value());

    layer.stop();
    EXPECT_FALSE(model.notice().has_value());
    // A well-formed, otherwise supported action is used, so that only the stopped state can
    // explain why no URL is opened.
    layer.handle(QJsonObject{
        {QStringLiteral("type"), QStringLiteral("run_action")},
        {QStringLiteral("id"), QStringLiteral("a2")},
        {QStringLiteral("action"), QStringLiteral("open_url")},
        {QStringLiteral("params"), QJsonObject{{QStringLiteral("url"), QStringLiteral("example.org")}}}});
    EXPECT_TRUE(urlOpener.openedUrls().isEmpty());
}

// "silence", "stop_listening", "speak" and the question of "ask_confirm" belong to the conversation
// loop: they go out as they came, the question after its confirmation is shown.
TEST_F(AssistantCommandsTest, TheLoopsCommandsGoToTheLoop)
{
    auto& layer = make();
    int silences = 0;
    int stops = 0;
    QObject::connect(&layer, &AssistantCommands::silenceAsked, [&] { ++silences; });
    QObject::connect(&layer, &AssistantCommands::stopAsked, [&] { ++stops; });
    // The model is sampled inside the signal handler, at the moment the question is emitted. The
    // handler also runs for the two "speak" commands, when nothing is pending, and the last
    // emission, that of "ask_confirm", decides the final value. Emitting the question before
    // showing the confirmation would leave it empty.
    std::optional<AssistantConfirm> shownWithQuestion;
    QObject::connect(&layer, &AssistantCommands::speechAsked,
                     [&] { shownWithQuestion = model.pendingConfirm(); });

    layer.handle(commandOf(QStringLiteral("speak"),
                           {{"id", QStringLiteral("p1")}, {"text", QStringLiteral("Привет")}}));
    // A missing id does not suppress the speech; it is passed on as an empty string, as the second
    // pair in the expected list shows.
    layer.handle(commandOf(QStringLiteral("speak"), {{"text", QStringLiteral("Без id")}}));
    layer.handle(commandOf(QStringLiteral("silence")));
    layer.handle(commandOf(QStringLiteral("ask_confirm"), {{"id", QStringLiteral("p2")},
                                                           {"confirm_id", QStringLiteral("c1")},
                                                           {"speech", QStringLiteral("Отправить?")}}));
    layer.handle(commandOf(QStringLiteral("stop_listening")));
    EXPECT_EQ(speeches,
              (QList<std::pair<QString, QString>>{{QStringLiteral("p1"), QStringLiteral("Привет")},
                                                  {QString(), QStringLiteral("Без id")},
                                                  {QStringLiteral("p2"), QStringLiteral("Отправить?")}}));
    EXPECT_EQ(shownWithQuestion, (AssistantConfirm{QStringLiteral("c1"), QStringLiteral("Отправить?")}));
    EXPECT_EQ(silences, 1);
    EXPECT_EQ(stops, 1);

    // Stopped, no command counts.
    layer.stop();
    layer.handle(
        commandOf(QStringLiteral("speak"), {{"id", QStringLiteral("p3")}, {"text", QStringLiteral("Ещё")}}));
    layer.handle(commandOf(QStringLiteral("silence")));
    layer.handle(commandOf(QStringLiteral("notice"), {{"text", QStringLiteral("карточка")}}));
    // Still the three entries from before stop(): two "speak" commands and one question.
    EXPECT_EQ(speeches.size(), 3);
    EXPECT_EQ(silences, 1);
    EXPECT_FALSE(model.notice());
}

// "set_mode" is logged; "agent_progress" shows its step of the total, masked, for 15 s; a notice
// keeps to its own lifetime, is masked, and with only a text it is the finished agent's.
TEST_F(AssistantCommandsTest, ModeProgressAndNoticesAreCarriedOut)
{
    // Created before make(), so that it is already capturing when the command is logged.
    // "set_mode" has no trace in the model, which leaves the log as the place to observe it.
    LogCapture log("kestro.VoiceLayer");
    auto& layer = make();
    ASSERT_TRUE(connected());

    peer.push(0, commandOf(QStringLiteral("set_mode"), {{"mode", QStringLiteral("brief")}}));
    EXPECT_TRUE(
        waitForCommands([&] { return log.messages().contains(QStringLiteral("режим озвучки: brief")); }));

    struct Progress
    {
        int step;
        int total;
        const char* title;
    };
    // The step count becomes the title only when there is more than one step to count: 2 of 5
    // gives "2/5", while 1 of 1 and 0 of 0 both give the plain "выполняю".
    for (const Progress& p :
         {Progress{2, 5, "2/5"}, Progress{1, 1, "выполняю"}, Progress{0, 0, "выполняю"}}) {
        SCOPED_TRACE(p.title);
        // The command's "title" ends up as the card's text, because the card's own title is taken
        // by the step count. Only the secret after "пароль:" is masked; the words before it stay
        // readable.
        layer.handle(commandOf(
            QStringLiteral("agent_progress"),
            {{"title", QStringLiteral("Вхожу: пароль: hunter2")}, {"step", p.step}, {"total", p.total}}));
        ASSERT_TRUE(model.notice().has_value());
        EXPECT_EQ(model.notice()->title, QString::fromUtf8(p.title));
        EXPECT_EQ(model.notice()->text, QStringLiteral("Вхожу: пароль: ••••"));
        EXPECT_EQ(model.notice()->turn.project, QStringLiteral("Kes"));
    }
    // Three progress cards were shown in a row, and the 15-second expiry has to remove the last of
    // them, since that is the one on display.
    EXPECT_TRUE(fire(15s));
    EXPECT_FALSE(model.notice().has_value());

    // Here the project comes straight from the command, and "importance" selects the title:
    // "error" gives "ошибка у агента", as "question" gives "агент спрашивает" elsewhere in these
    // tests.
    layer.handle(commandOf(QStringLiteral("notice"), {{"importance", QStringLiteral("error")},
                                                      {"project", QStringLiteral("shop")},
                                                      {"text", QStringLiteral("Пароль: hunter2")},
                                                      {"ttl", 1}}));
    ASSERT_TRUE(model.notice().has_value());
    EXPECT_EQ(model.notice()->title, QStringLiteral("ошибка у агента"));
    EXPECT_EQ(model.notice()->text, QStringLiteral("Пароль: ••••"));
    EXPECT_EQ(model.notice()->turn.project, QStringLiteral("shop"));
    EXPECT_TRUE(fire(1s));
    EXPECT_FALSE(model.notice().has_value());

    // A newer notice outlives the older one's lifetime.
    layer.handle(commandOf(QStringLiteral("notice"), {{"text", QStringLiteral("первая")}, {"ttl", 1}}));
    layer.handle(commandOf(QStringLiteral("notice"), {{"text", QStringLiteral("вторая")}, {"ttl", 3}}));
    // The first card's one-second timer does run, as the true result shows, yet it leaves the
    // second card alone. An expiry must only remove the card it was scheduled for, not whatever is
    // showing by then.
    EXPECT_TRUE(fire(1s));
    ASSERT_TRUE(model.notice().has_value());
    EXPECT_EQ(model.notice()->text, QStringLiteral("вторая"));
    // Without "importance" the title is the one for a finished agent, and without a session the
    // turn has no folder, so cwd is unset and not merely empty.
    EXPECT_EQ(model.notice()->title, QStringLiteral("агент закончил"));
    EXPECT_EQ(model.notice()->turn.project, QStringLiteral("агент"));
    EXPECT_FALSE(model.notice()->turn.cwd.has_value());
    EXPECT_TRUE(fire(3s));
    EXPECT_FALSE(model.notice().has_value());

    // Without a lifetime the card stays nine seconds; a lifetime of nothing shows nothing.
    layer.handle(commandOf(QStringLiteral("notice"), {{"text", QStringLiteral("девять")}}));
    ASSERT_TRUE(model.notice().has_value());
    // Zero is a value of its own, not a missing one: it does not fall back to nine seconds, and it
    // also takes down the card that was already showing.
    layer.handle(commandOf(QStringLiteral("notice"), {{"text", QStringLiteral("ноль")}, {"ttl", 0}}));
    EXPECT_FALSE(model.notice().has_value());
    layer.handle(commandOf(QStringLiteral("notice"), {{"text", QStringLiteral("девять")}}));
    EXPECT_TRUE(fire(9s));
    EXPECT_FALSE(model.notice().has_value());
}

// A confirmation stays open for the seconds it asks (thirty when it names none); a newer one is not
// cut short by the older one's expiry, and a declined one goes at once.
TEST_F(AssistantCommandsTest, AConfirmationKeepsToItsOwnLifetime)
{
    auto& layer = make();
    // The first question expires after 5 seconds and the second names no time, so it gets 30. The
    // two delays differ so that fire() can release one expiry without the other.
    layer.handle(commandOf(
        QStringLiteral("ask_confirm"),
        {{"confirm_id", QStringLiteral("c1")}, {"speech", QStringLiteral("Первое?")}, {"expires_in", 5}}));
    layer.handle(commandOf(QStringLiteral("ask_confirm"),
                           {{"confirm_id", QStringLiteral("c2")}, {"speech", QStringLiteral("Второе?")}}));
    // The expiry of c1 runs while c2 is on display and must find that its own question is gone. If
    // it cleared the model regardless, the user would lose c2 after 5 seconds instead of 30.
    EXPECT_TRUE(fire(5s));
    ASSERT_TRUE(model.pendingConfirm().has_value());
    EXPECT_EQ(model.pendingConfirm()->id, QStringLiteral("c2"));
    EXPECT_TRUE(fire(30s));
    EXPECT_FALSE(model.pendingConfirm().has_value());

    layer.showConfirm(QStringLiteral("c3"), QStringLiteral("Третье?"), 20);
    // Clearing removes the question at once but leaves its 20-second timer scheduled, which is why
    // fire(20s) below still returns true. That leftover expiry must not take c4 with it.
    layer.clearConfirm();
    EXPECT_FALSE(model.pendingConfirm().has_value());
    layer.showConfirm(QStringLiteral("c4"), QStringLiteral("Четвёртое?"), 40);
    EXPECT_TRUE(fire(20s));
    EXPECT_EQ(model.pendingConfirm(), (AssistantConfirm{QStringLiteral("c4"), QStringLiteral("Четвёртое?")}));
}

// Follows texts from the assistant to the terminal: two successful sends, one empty text, one
// interrupted before Return, one for an unknown session, and one after the agent has gone. Replies
// are told apart by their position, so each send that expects an answer is followed by a wait for
// the next count.
TEST_F(AssistantCommandsTest, TextsForAnAgentAreTypedIntoTheTerminalThatHostsItsSession)
{
    AgentDesktopFixture desktop;
    // Two agents run at once so that a wrong choice would be visible. The numbers are the
    // application's process, the agent's process and the window: here 100, 110 and 11, and for the
    // editor 200, 210 and 21.
    desktop.addAgentHost(100, QStringLiteral("XTerm"), QStringLiteral("claude — shop"), 110,
                         QStringLiteral("/home/u/shop"), 11);
    desktop.addAgentHost(200, QStringLiteral("Code"), QStringLiteral("api — Code"), 210,
                         QStringLiteral("/home/u/api"), 21);
    // The editor's focus is in its code: the send puts it into the agent's terminal pane first.
    const AgentDesktopFixture::EditorTree editor = desktop.openEditorWindow(
        200, {{.role = QStringLiteral("entry"), .description = QStringLiteral("Terminal 1, ✳ Claude Code")}});
    // The other agent's terminal starts in front, so the first send has to bring window 21
    // forward. The user's clipboard text is set here to check that pasting gives it back.
    desktop.desktop.active = 100;
    desktop.clipboard.setText(QStringLiteral("мой текст"));
    QTemporaryDir logs;
    const QString log = writeApiSessionLog(logs);
    ASSERT_FALSE(log.isEmpty());
    FakeFileWatch logWatch;
    // Started after the log was written, so the session is already known to the watcher when the
    // first command arrives. The fake file watch reports no changes by itself.
    AgentSessionWatcher sessionLogs(logWatch, AgentSessionWatcher::Options{logs.path()});
    sessionLogs.start();
    make(&sessionLogs, &desktop.sender);
    ASSERT_TRUE(connected());

    const auto send = [&](const QString& id, const QString& session, const QString& text) {
        peer.push(0, QJsonObject{{QStringLiteral("type"), QStringLiteral("send_to_agent")},
                                 {QStringLiteral("id"), id},
                                 {QStringLiteral("session_id"), session},
                                 {QStringLiteral("text"), text}});
    };
    // By the watcher's key, then by the agent's own session id: both find the editor hosting it.
    send(QStringLiteral("s1"), log, QStringLiteral("запусти тесты"));
    ASSERT_TRUE(waitForCommands([&] { return sent(QStringLiteral("action_result")).size() == 1; }));
    send(QStringLiteral("s2"), QStringLiteral("sess-api"), QStringLiteral("и линтер"));
    // An empty text gets no reply and types nothing. It shows further down: the events hold only
    // two pastes, and the third "action_result" to arrive belongs to s6, not s3.
    send(QStringLiteral("s3"), QStringLiteral("sess-api"), QString());
    ASSERT_TRUE(waitForCommands([&] { return sent(QStringLiteral("action_result")).size() == 2; }));

    const auto results = sent(QStringLiteral("action_result"));
    for (const QJsonObject& result : results) {
        EXPECT_TRUE(result.value(QLatin1String("ok")).toBool());
        EXPECT_EQ(result.value(QLatin1String("detail")).toString(),
                  QStringLiteral("вставлено в Code, Enter нажат"));
    }
    EXPECT_EQ(results[0].value(QLatin1String("reply_to")).toString(), QStringLiteral("s1"));
    EXPECT_EQ(results[1].value(QLatin1String("reply_to")).toString(), QStringLiteral("s2"));
    const QString enter = QStringLiteral("keys %1").arg(AgentDesktopFixture::kReturn);
    // The full sequence for both sends. Window 21 is activated once, because the editor is still
    // in front for the second text, and a Return follows each paste.
    EXPECT_EQ(desktop.desktop.events,
              (QStringList{QStringLiteral("activate 21"), QStringLiteral("paste запусти тесты (transient)"),
                           enter, QStringLiteral("paste и линтер (transient)"), enter}));
    EXPECT_EQ(desktop.clipboard.text(), QStringLiteral("мой текст"));
    // The sending flag must be down again once the replies are out, and the agent's pane, not the
    // code, must hold the focus. value(0) keeps an empty list from crashing the comparison.
    EXPECT_FALSE(model.sendingToAgent());
    EXPECT_EQ(desktop.focusedObjects().value(0), editor.terminalPanes.value(0));

    // The user clicks into the code right after the paste: Return does not follow, and the answer
    // says why.
    desktop.afterPaste = [&] { desktop.moveFocus(editor, editor.codePane); };
    send(QStringLiteral("s6"), QStringLiteral("sess-api"), QStringLiteral("и сборку"));
    ASSERT_TRUE(waitForCommands([&] { return sent(QStringLiteral("action_result")).size() == 3; }));
    // The text is already in the terminal, so the reply has to separate the two halves: "ok" is
    // false with NOT_FRONT, while "detail" says that the text was pasted and only Enter was
    // withheld.
    const QJsonObject unpressed = sent(QStringLiteral("action_result")).value(2);
    EXPECT_FALSE(unpressed.value(QLatin1String("ok")).toBool(true));
    EXPECT_EQ(unpressed.value(QLatin1String("error")).toString(), QStringLiteral("NOT_FRONT"));
    EXPECT_EQ(
        unpressed.value(QLatin1String("detail")).toString(),
        QStringLiteral("вставлено в Code, Enter не нажат: в редакторе клавиатурный фокус не в терминале "
                       "агента, и перевести его туда не вышло — откройте терминал агента в редакторе, "
                       "щёлкните в него и повторите."));
    // A last event that is the paste proves no key press came after it.
    EXPECT_EQ(desktop.desktop.events.last(), QStringLiteral("paste и сборку (transient)"));
    desktop.afterPaste = {};

    // An unknown session has no host: nothing is typed, not even into another running agent.
    const QStringList before = desktop.desktop.events;
    send(QStringLiteral("s4"), QStringLiteral("gone"), QStringLiteral("ещё"));
    ASSERT_TRUE(waitForCommands([&] { return sent(QStringLiteral("action_result")).size() == 4; }));
    EXPECT_FALSE(sent(QStringLiteral("action_result"))[3].value(QLatin1String("ok")).toBool(true));
    EXPECT_EQ(sent(QStringLiteral("action_result"))[3].value(QLatin1String("error")).toString(),
              QStringLiteral("NO_HOST_APP"));
    EXPECT_EQ(desktop.desktop.events, before);
    // With the agent no longer running, its own session has no host either.
    desktop.processes.clear();
    send(QStringLiteral("s5"), log, QStringLiteral("ещё"));
    ASSERT_TRUE(waitForCommands([&] { return sent(QStringLiteral("action_result")).size() == 5; }));
    EXPECT_EQ(sent(QStringLiteral("action_result"))[4].value(QLatin1String("error")).toString(),
              QStringLiteral("NO_HOST_APP"));
    // commands belongs to the fixture and outlives this test's local objects, so it is stopped
    // while the watcher and the desktop it was given still exist.
    commands->stop();
    sessionLogs.stop();
}

// An agent known only through its hooks has no session log yet: the live sessions, which the
// assistant was told of, give its folder, so a text for it reaches its terminal and a card about it
// can go there.
TEST_F(AssistantCommandsTest, AnAgentKnownOnlyThroughItsHooksIsAddressed)
{
    const QString shop = QStringLiteral("/home/u/shop");
    AgentDesktopFixture desktop;
    desktop.addAgentHost(100, QStringLiteral("XTerm"), QStringLiteral("claude — shop"), 110, shop, 11);
    TableAgentHosts hosts;
    // Maps the agent's folder to the process of its terminal, 100, the same one the desktop
    // fixture was given above. The two tables have to agree for the send to reach window 11.
    hosts.agents = {{shop, 100}};
    LiveAgentSessions live{hosts, [] { return QStringLiteral("/nonexistent/kestro"); },
                           [] { return QDateTime::currentDateTimeUtc(); }};
    // Recorded as a hook event of agent process 110. The folder in "cwd" is the link from this
    // session to its terminal, since the log folder below stays empty.
    ASSERT_TRUE(live.record(
        QStringLiteral("claude"),
        QStringLiteral(R"({"hook_event_name":"UserPromptSubmit","session_id":"s-hook","cwd":"%1"})")
            .arg(shop),
        110));
    // The id the assistant knows the session by: the one the sessions event gave it.
    const QList<LiveAgentSession> sessions = live.current();
    ASSERT_EQ(sessions.size(), 1);
    // No journal id means that the session is not tied to any log, which is the case under test.
    // With one, the log watcher could supply the folder and the live sessions would go untested.
    ASSERT_FALSE(sessions[0].journalID.has_value());
    const QString id = sessions[0].id;
    QTemporaryDir logs;
    FakeFileWatch logWatch;
    AgentSessionWatcher sessionLogs(logWatch, AgentSessionWatcher::Options{logs.path()});
    sessionLogs.start();
    // The only test here that passes the live sessions. Without them the id below would match
    // nothing in the empty log folder.
    auto& layer = make(&sessionLogs, &desktop.sender, &live);
    ASSERT_TRUE(connected());

    peer.push(0, QJsonObject{{QStringLiteral("type"), QStringLiteral("send_to_agent")},
                             {QStringLiteral("id"), QStringLiteral("h1")},
                             {QStringLiteral("session_id"), id},
                             {QStringLiteral("text"), QStringLiteral("запусти тесты")}});
    ASSERT_TRUE(waitForCommands([&] { return sent(QStringLiteral("action_result")).size() == 1; }));
    const QJsonObject result = sent(QStringLiteral("action_result")).value(0);
    EXPECT_TRUE(result.value(QLatin1String("ok")).toBool())
        << result.value(QLatin1String("error")).toString().toStdString();
    // Activating window 11 shows that the folder led to the right host. On failure the message
    // after the paste check prints the whole event list.
    EXPECT_EQ(desktop.desktop.events.value(0), QStringLiteral("activate 11"));
    EXPECT_TRUE(desktop.desktop.events.contains(QStringLiteral("paste запусти тесты (transient)")))
        << desktop.desktop.events.join(u'|').toStdString();

    // The same id resolves for a card too: the folder comes from the live session and the project
    // is its last part, /home/u/shop giving "shop".
    layer.handle(QJsonObject{{QStringLiteral("type"), QStringLiteral("notice")},
                             {QStringLiteral("session_id"), id},
                             {QStringLiteral("text"), QStringLiteral("Вопрос")}});
    ASSERT_TRUE(model.notice().has_value());
    EXPECT_EQ(model.notice()->turn.cwd, shop);
    EXPECT_EQ(model.notice()->turn.project, QStringLiteral("shop"));
}

// A terminal keeps its windows in one process: the text goes into the window the terminal names
// to the session's agent alone, whatever the titles say; a text pasted whose Return the lost front
// held back is not reported as sent, nor as not typed; where the terminal names no window of
// several, nothing is typed.
TEST_F(AssistantCommandsTest, ATextForAnAgentGoesIntoTheWindowOfItsSessionOnly)
{
    AgentDesktopFixture desktop;
    desktop.addAgentHost(200, QStringLiteral("Xfce4-terminal"), QStringLiteral("✳ Claude Code"), 210,
                         QStringLiteral("/home/u/api"), 21);
    // Window 22 belongs to the same process 200 and is put first, with a title that even mentions
    // the api folder. Choosing the first window of the process, or the one whose title fits the
    // folder, would pick the wrong one.
    desktop.desktop.desktopWindows.prepend(
        {22, 200, QStringLiteral("bash — ~/api"), QStringLiteral("Xfce4-terminal"), false});
    // WINDOWID is the variable through which an X11 terminal tells its child processes the window
    // they run in. Here it names 21, the window of the agent.
    const QHash<QString, QString> names21{{QStringLiteral("WINDOWID"), QStringLiteral("21")}};
    QTemporaryDir logs;
    const QString log = writeApiSessionLog(logs);
    ASSERT_FALSE(log.isEmpty());
    FakeFileWatch logWatch;
    AgentSessionWatcher sessionLogs(logWatch, AgentSessionWatcher::Options{logs.path()});
    sessionLogs.start();
    make(&sessionLogs, &desktop.sender);
    ASSERT_TRUE(connected());

    const QString paste = QStringLiteral("paste запусти тесты (transient)");
    const QString enter = QStringLiteral("keys %1").arg(AgentDesktopFixture::kReturn);
    // Each row gives the terminal's situation and the expected reply and events. An empty event
    // list means that the send was refused before a window was activated or anything was pasted.
    const struct
    {
        const char* name;
        QHash<QString, QString> environment;
        bool notesTakesFocus;
        bool ok;
        QString error;
        QString detail;
        QStringList events;
        // The agent's state: 'T' is stopped with Control+Z.
        char state = 'S';
    } cases[] = {
        {"the other window in front",
         names21,
         false,
         true,
         {},
         QStringLiteral("вставлено в Xfce4-terminal, Enter нажат"),
         {QStringLiteral("activate 21"), paste, enter}},
        {"the other window takes the focus before Return",
         names21,
         true,
         false,
         QStringLiteral("NOT_FRONT"),
         QStringLiteral("вставлено в Xfce4-terminal, Enter не нажат"),
         {QStringLiteral("activate 21"), paste}},
        {"the terminal names no window",
         {},
         false,
         false,
         QStringLiteral("NO_HOST_APP"),
         QStringLiteral("не знаю точно, в каком окне и вкладке терминала работает агент — запустите его в "
                        "отдельном окне терминала или в tmux."),
         {}},
        {"the agent is stopped",
         names21,
         false,
         false,
         QStringLiteral("NO_HOST_APP"),
         QStringLiteral(
             "агент остановлен (Control+Z), его терминал сейчас у оболочки — верните его командой fg "
             "в его терминале."),
         {},
         'T'},
    };
    int answered = 0;
    for (const auto& c : cases) {
        // Everything a previous row may have changed is set again: the environment, the process
        // state, the recorded events and the front window. Window 22 is in front at the start, so
        // a send must first activate 21.
        desktop.setTerminalEnvironment(200, 210, c.environment);
        desktop.processes.update(210, [&c](ProcessRow& row) { row.state = c.state; });
        desktop.desktop.events.clear();
        desktop.desktop.active = 200;
        desktop.desktop.activeWindowId = 22;
        // Simulates the other window of the same process coming to the front after the paste. The
        // process in front is unchanged, so only a check of the window itself can notice it and
        // hold Return back.
        desktop.afterPaste = [&desktop, &c] {
            if (c.notesTakesFocus) {
                desktop.desktop.activeWindowId = 22;
            }
        };
        peer.push(0, QJsonObject{{QStringLiteral("type"), QStringLiteral("send_to_agent")},
                                 {QStringLiteral("id"), QStringLiteral("s")},
                                 {QStringLiteral("session_id"), log},
                                 {QStringLiteral("text"), QStringLiteral("запусти тесты")}});
        // The rows share the id "s", so a reply is recognised by the count growing by one.
        // answered is raised only when that reply is taken, and afterwards holds the total for the
        // check after stop().
        ASSERT_TRUE(waitForCommands([&] {
            return sent(QStringLiteral("action_result")).size() == answered + 1;
        })) << c.name;
        const QJsonObject result = sent(QStringLiteral("action_result")).at(answered++);
        EXPECT_EQ(result.value(QLatin1String("ok")).toBool(), c.ok) << c.name;
        EXPECT_EQ(result.value(QLatin1String("error")).toString(), c.error) << c.name;
        EXPECT_EQ(result.value(QLatin1String("detail")).toString(), c.detail) << c.name;
        EXPECT_EQ(desktop.desktop.events, c.events) << c.name;
    }

    // Switched off once the text is pasted: no Return follows, and nothing is answered.
    desktop.setTerminalEnvironment(200, 210, names21);
    desktop.processes.update(210, [](ProcessRow& row) { row.state = 'S'; });
    desktop.desktop.events.clear();
    desktop.desktop.activeWindowId = 22;
    desktop.afterPaste = [this] { commands->stop(); };
    peer.push(0, QJsonObject{{QStringLiteral("type"), QStringLiteral("send_to_agent")},
                             {QStringLiteral("id"), QStringLiteral("s")},
                             {QStringLiteral("session_id"), log},
                             {QStringLiteral("text"), QStringLiteral("запусти тесты")}});
    // No reply will come to wait for, so the end is recognised by the model: the activation and
    // the paste have happened and the sending flag has dropped. Waiting for the events alone could
    // end before the coroutine does.
    ASSERT_TRUE(
        waitForCommands([&] { return desktop.desktop.events.size() >= 2 && !model.sendingToAgent(); }));
    EXPECT_EQ(desktop.desktop.events, (QStringList{QStringLiteral("activate 21"), paste}));
    EXPECT_EQ(sent(QStringLiteral("action_result")).size(), answered);
    // The cleanup after a paste still runs when the layer is stopped in the middle: the agent's
    // text does not stay on the clipboard.
    EXPECT_EQ(desktop.clipboard.text(), QString());
    sessionLogs.stop();
}

// "observe" and every "action_result" carry the UI actuator's observation of the application in
// front: its numbered tree, answering the command's id; an interface action that fails still
// carries it.
TEST_F(AssistantCommandsTest, ObservationsOfTheApplicationInFrontAnswerTheAssistant)
{
    FakeAccessibleTree& tree = accessibility.tree();
    const AccessibleRef app = tree.addApplication(QStringLiteral("notes"), 4242);
    FakeAccessibleTree::Node frame;
    frame.role = QStringLiteral("frame");
    frame.name = QStringLiteral("Заметки");
    frame.extents = QRect(0, 0, 400, 300);
    // The button is copied from the frame further down and so inherits these states along with the
    // geometry, then gets its own role, name, extents and action.
    frame.states =
        FakeAccessibleTree::bit(AccessibleState::Showing) | FakeAccessibleTree::bit(AccessibleState::Active);
    const AccessibleRef window = tree.add(app, frame);
    FakeAccessibleTree::Node ok = frame;
    ok.role = QStringLiteral("push button");
    ok.name = QStringLiteral("OK");
    ok.extents = QRect(10, 10, 80, 30);
    ok.actions = {QStringLiteral("click")};
    tree.add(window, ok);
    // The process number 4242 joins the two fakes: the window list says which process is in front,
    // and the accessibility tree is looked up for that application.
    input.desktopWindows = {{7, 4242, QStringLiteral("Заметки"), QStringLiteral("Notes"), false}};
    input.active = 4242;
    input.activeWindowId = 7;
    auto& layer = make();
    ASSERT_TRUE(connected());

    peer.push(0, QJsonObject{{QStringLiteral("type"), QStringLiteral("observe")},
                             {QStringLiteral("id"), QStringLiteral("o1")}});
    // Without an id the observation is still sent, but the reply leaves "reply_to" out altogether
    // and does not carry an empty one.
    peer.push(0, QJsonObject{{QStringLiteral("type"), QStringLiteral("observe")}});
    ASSERT_TRUE(waitForCommands([&] { return sent(QStringLiteral("observation")).size() == 2; }));
    const auto observations = sent(QStringLiteral("observation"));
    EXPECT_EQ(observations[0].value(QLatin1String("reply_to")).toString(), QStringLiteral("o1"));
    EXPECT_FALSE(observations[1].contains(QLatin1String("reply_to")));
    for (const QJsonObject& observation : observations) {
        // Elements are numbered in tree order from 1: the frame is [1] and its button [2], which
        // makes two elements. These numbers are what the assistant sends back as "el".
        EXPECT_TRUE(
            observation.value(QLatin1String("tree")).toString().contains(QLatin1String("[2] Button \"OK\"")))
            << observation.value(QLatin1String("tree")).toString().toStdString();
        EXPECT_EQ(observation.value(QLatin1String("elements")).toInt(), 2);
        EXPECT_EQ(observation.value(QLatin1String("window")).toString(), QStringLiteral("Заметки"));
    }

    peer.push(0, QJsonObject{{QStringLiteral("type"), QStringLiteral("run_action")},
                             {QStringLiteral("id"), QStringLiteral("a1")},
                             {QStringLiteral("action"), QStringLiteral("press")},
                             {QStringLiteral("params"), QJsonObject{{QStringLiteral("el"), 2}}}});
    // Waiting for the first reply before pushing the second command fixes the order in which the
    // results are indexed below.
    ASSERT_TRUE(waitForCommands([&] { return sent(QStringLiteral("action_result")).size() == 1; }));
    peer.push(0, QJsonObject{{QStringLiteral("type"), QStringLiteral("run_action")},
                             {QStringLiteral("id"), QStringLiteral("a2")},
                             {QStringLiteral("action"), QStringLiteral("press")},
                             {QStringLiteral("params"), QJsonObject{{QStringLiteral("el"), 99}}}});
    // Element 99 does not exist in a tree of two, so the action fails with NO_ELEMENT. Its
    // observation lets the assistant see the current numbers and choose again.
    ASSERT_TRUE(waitForCommands([&] { return sent(QStringLiteral("action_result")).size() == 2; }));
    const auto results = sent(QStringLiteral("action_result"));
    EXPECT_TRUE(results[0].value(QLatin1String("ok")).toBool());
    EXPECT_EQ(results[0].value(QLatin1String("detail")).toString(), QStringLiteral("AXButton"));
    EXPECT_EQ(results[0].value(QLatin1String("data")).toObject(), QJsonObject());
    EXPECT_EQ(results[1].value(QLatin1String("error")).toString(), QStringLiteral("NO_ELEMENT"));
    EXPECT_FALSE(results[1].contains(QLatin1String("data")));
    for (const auto& [result, id] :
         {std::pair{results[0], QStringLiteral("a1")}, std::pair{results[1], QStringLiteral("a2")}}) {
        const QJsonObject observation = result.value(QLatin1String("observation")).toObject();
        EXPECT_EQ(observation.value(QLatin1String("reply_to")).toString(), id);
        EXPECT_TRUE(
            observation.value(QLatin1String("tree")).toString().contains(QLatin1String("Button \"OK\"")));
    }

    // Stopping ends a typing between two chunks: the rest and its Return never come.
    input.events.clear();
    peer.push(0,
              QJsonObject{{QStringLiteral("type"), QStringLiteral("run_action")},
                          {QStringLiteral("id"), QStringLiteral("a3")},
                          {QStringLiteral("action"), QStringLiteral("type_text")},
                          {QStringLiteral("params"), QJsonObject{{QStringLiteral("text"), QString(800, u'z')},
                                                                 {QStringLiteral("submit"), true}}}});
    // Waits for the first chunk, so that stop() lands in the middle of the typing. 800 characters
    // make fifty chunks of 16, which leaves plenty still to come.
    ASSERT_TRUE(waitForCommands([&] { return !input.events.filter(QStringLiteral("type ")).isEmpty(); }));
    layer.stop();
    // The actuator takes one action at a time: an observation asked now comes once the typing has
    // ended, and one asked after it once the typing's own observation has been taken.
    const auto observeOnce = [&] {
        const auto observed = std::make_shared<bool>(false);
        // The lambda captures nothing and takes its state as parameters, because a coroutine
        // copies parameters into its frame but does not keep the temporary lambda alive across a
        // suspension. The shared flag also survives if the wait times out before the coroutine
        // finishes.
        [](UIActuator& on, std::shared_ptr<bool> done) -> QCoro::Task<> {
            co_await on.observe();
            *done = true;
        }(actuator, observed);
        return waitForCommands([&] { return *observed; });
    };
    ASSERT_TRUE(observeOnce());
    EXPECT_LT(input.events.filter(QStringLiteral("type ")).size(), 50) << "800 characters are fifty chunks";
    // 65293 is the X keysym of Return. Its absence shows that the "submit" part was dropped
    // together with the rest of the text.
    EXPECT_FALSE(input.events.contains(QStringLiteral("keys 65293")));
    ASSERT_TRUE(observeOnce());
    // Whatever was sent before this arrives before it.
    assistant->speechDone(QStringLiteral("marker"));
    ASSERT_TRUE(waitForCommands([&] { return !sent(QStringLiteral("speech_done")).isEmpty(); }));
    EXPECT_EQ(sent(QStringLiteral("action_result")).size(), 2) << "a stopped layer answers nothing";
}

// A card about a known session names its folder and project (so that "Перейти" can go there);
// without a text it shows the first line of the last finished agent turn; going there clears it.
TEST_F(AssistantCommandsTest, ANoticeFindsItsSessionAndFallsBackOnTheLastAgentTurn)
{
    QTemporaryDir logs;
    FakeFileWatch logWatch;
    AgentSessionWatcher sessionLogs(
        logWatch, AgentSessionWatcher::Options{
                      logs.path(), {}, [](std::function<void()> fire) -> std::function<void()> {
                          QTimer::singleShot(0, std::move(fire));
                          return [] {};
                      }});
    sessionLogs.start();
    const QString shop = logs.filePath(QStringLiteral("shop/a.jsonl"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(shop).path()));
    {
        // The inner scope closes the file, and so flushes it, before the watcher is told to read
        // it.
        QFile file(shop);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(
            R"({"type":"user","cwd":"/home/u/shop","sessionId":"shop-a","requestId":"r1","timestamp":"2026-03-01T10:00:01.000Z","message":{"content":"q"}})"
            "\n"
            R"({"type":"assistant","cwd":"/home/u/shop","sessionId":"shop-a","requestId":"r2","timestamp":"2026-03-01T10:00:02.000Z","message":{"content":[{"type":"text","text":"\nГотово, токен: abc123\nподробности"}],"stop_reason":"end_turn"}})"
            "\n");
    }
    // The fake file watch does not notice the new file, so the change is reported by hand. The
    // reading is asynchronous, hence the wait for a finished turn before any card is asked for.
    sessionLogs.changed({shop});
    ASSERT_TRUE(waitForCommands([&] { return sessionLogs.lastTurn().has_value(); }));
    AgentDesktopFixture desktop;
    auto& layer = make(&sessionLogs, &desktop.sender);

    layer.handle(QJsonObject{{QStringLiteral("type"), QStringLiteral("notice")},
                             {QStringLiteral("session_id"), shop},
                             {QStringLiteral("importance"), QStringLiteral("question")}});
    ASSERT_TRUE(model.notice().has_value());
    EXPECT_EQ(model.notice()->turn.cwd, QStringLiteral("/home/u/shop"));
    EXPECT_EQ(model.notice()->turn.project, QStringLiteral("shop"));
    // The agent's text begins with a line break, so the empty first line is passed over: "Готово,
    // токен: abc123" is taken, its token masked, and "подробности" on the line after it left out.
    EXPECT_EQ(model.notice()->text, QStringLiteral("Готово, токен: ••••"));
    EXPECT_EQ(model.notice()->title, QStringLiteral("агент спрашивает"));

    // The card above was matched by the watcher's key, the path of the log. The agent's own
    // session id does not match for a card here, though "send_to_agent" accepts it, so the folder
    // is unset and the generic project name is used.
    layer.handle(QJsonObject{{QStringLiteral("type"), QStringLiteral("notice")},
                             {QStringLiteral("session_id"), QStringLiteral("shop-a")},
                             {QStringLiteral("text"), QStringLiteral("Вопрос")}});
    ASSERT_TRUE(model.notice().has_value());
    EXPECT_FALSE(model.notice()->turn.cwd.has_value());
    EXPECT_EQ(model.notice()->turn.project, QStringLiteral("агент"));

    // The card goes away even though this test has added no agent host for the folder, so clearing
    // it does not depend on finding a terminal.
    layer.goToSession(QStringLiteral("/home/u/shop"));
    EXPECT_FALSE(model.notice());
    sessionLogs.stop();
}

} // namespace
