#include "Services/VoiceLayer/FocusContext.h"

#include "Models/VoiceLayer/VoiceLayerModel.h"
#include "Platform/Fake/FakeFileWatch.h"
#include "Services/CodingAgents/Sessions/AgentSessionWatcher.h"
#include "Services/CodingAgents/Sessions/LiveAgentSessions.h"
#include "Services/VoiceLayer/ActionAdapters.h"
#include "Services/VoiceLayer/AssistantClient.h"

#include "AgentLogRecords.h"
#include "AssistantPeer.h"
#include "ContextEngineOnFakes.h"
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

constexpr int kFocusCeilingMs = 20000;
const QString kFocusToken = QStringLiteral("focus-context-token-51c0");

QCoro::Task<std::optional<QString>> focusToken()
{
    co_return kFocusToken;
}

bool waitForFocus(const std::function<bool()>& condition)
{
    return QTest::qWaitFor(condition, kFocusCeilingMs);
}

// The focus context between the assistant on a local peer, a terminal hosting coding agents whose
// session logs lie in a temporary folder, and the window in front, all set by the test; its timers
// run when the test fires them. Finished agent turns are handed out at once.
class FocusContextTest : public ::testing::Test
{
protected:
    static constexpr qint32 kTerminal = 4321;
    static constexpr qint32 kEditor = 777;

    FocusContextTest()
        : sessionLogs(logWatch, AgentSessionWatcher::Options{
                                    logs.path(), {}, [](std::function<void()> fire) -> std::function<void()> {
                                        QTimer::singleShot(0, std::move(fire));
                                        return [] {};
                                    }})
    {}

    void SetUp() override
    {
        ASSERT_TRUE(server.start().has_value());
        server.acceptToken(kFocusToken);
        assistant = std::make_unique<AssistantClient>(
            server.wsBaseUrl(), [] { return focusToken(); }, [] { return QStringLiteral("ru"); },
            ActionAdapters::supported(), AssistantClient::Options{});
        assistant->start();
        focus = std::make_unique<FocusContext>(FocusContext::Inputs{model, desk.engine, *assistant,
                                                                    &desk.windows, &live, &sessionLogs,
                                                                    nullptr, scheduler.scheduler()});
        QObject::connect(&sessionLogs, &AgentSessionWatcher::turnFinished,
                         [this](const AgentTurn& turn) { focus->reportAgentTurn(turn); });
        live.setLogSessions(&sessionLogs);
        sessionLogs.start();
    }

    void TearDown() override
    {
        focus.reset();
        sessionLogs.stop();
    }

    // Starts following, as the voice layer does when it switches on with the server assistant.
    void follow()
    {
        focus->follow();
        focus->refresh();
    }

    // Appends one record of the agent working in /home/u/<project> to its log <project>/<file>.
    QString record(const QString& project, const QString& file, const QString& type, int second,
                   const QString& text = QStringLiteral("q"))
    {
        const QString path = appendAgentLogRecord(logs.path(), project, file, type, second, text);
        // Nothing announces the appended lines: the test does.
        sessionLogs.changed({path});
        return path;
    }

    void show(qint32 pid, const QString& wmClass, const QString& title)
    {
        showWindow(desk.windows, pid, wmClass, title);
    }

    // Lets the burst of changes settle: the settle timer set meanwhile fires.
    bool settle()
    {
        return waitForFocus(
            [&] { return scheduler.fireAll(std::chrono::milliseconds(FocusContext::kSettleMs)) > 0; });
    }

    QList<QJsonObject> sent(const QString& type) const { return peer.received(type); }

    // Waits until everything told to the assistant so far has arrived: an event sent after it
    // arrives after it.
    bool delivered()
    {
        const QString marker = QStringLiteral("marker-%1").arg(++markers);
        assistant->speechDone(marker);
        return waitForFocus([&] {
            const auto done = sent(QStringLiteral("speech_done"));
            return !done.isEmpty() && done.last().value(QLatin1String("reply_to")).toString() == marker;
        });
    }

    QStringList ids(const QList<LiveAgentSession>& sessions) const
    {
        QStringList all;
        for (const LiveAgentSession& session : sessions)
            all.append(session.id);
        return all;
    }

    // The "sessions" events sent; the copy the client repeats after "ready" has no time.
    QList<QJsonObject> sessionsEvents() const
    {
        QList<QJsonObject> events;
        for (const QJsonObject& event : sent(QStringLiteral("sessions"))) {
            if (event.contains(QLatin1String("ts")))
                events.append(event);
        }
        return events;
    }

    QJsonArray lastSessionsEvent() const
    {
        return sessionsEvents().last().value(QLatin1String("sessions")).toArray();
    }

    TestServer server;
    AssistantPeer peer{server};
    ContextEngineOnFakes desk;
    QTemporaryDir logs;
    FakeFileWatch logWatch;
    AgentSessionWatcher sessionLogs;
    TableAgentHosts agentHosts;
    // The working folders of the coding agents running now, with their terminals.
    QHash<QString, qint32>& hosts = agentHosts.agents;
    LiveAgentSessions live{agentHosts, [] { return QStringLiteral("/nonexistent/kestro"); },
                           [] { return QDateTime::currentDateTimeUtc(); }};
    VoiceLayerModel model;
    ManualScheduler scheduler;
    std::unique_ptr<AssistantClient> assistant;
    std::unique_ptr<FocusContext> focus;
    int markers = 0;
};

TEST_F(FocusContextTest, LiveSessionsAreTheNewestOfEachRunningAgentAndTheServerHearsOfNewOnes)
{
    // Two logs in the shop folder (the second newer), one of the api agent, one of an agent gone.
    const QString shopOld = record(QStringLiteral("shop"), QStringLiteral("a"), QStringLiteral("user"), 1);
    const QString shopNew = record(QStringLiteral("shop"), QStringLiteral("b"), QStringLiteral("user"), 5);
    const QString api = record(QStringLiteral("api"), QStringLiteral("c"), QStringLiteral("user"), 3);
    record(QStringLiteral("gone"), QStringLiteral("d"), QStringLiteral("user"), 9);
    ASSERT_TRUE(waitForFocus([&] { return sessionLogs.sessions().size() == 4; }));
    hosts = {{QStringLiteral("/home/u/shop"), kTerminal}, {QStringLiteral("/home/u/api"), kTerminal}};
    show(kEditor, QStringLiteral("editor"), QStringLiteral("notes"));
    int published = 0;
    QObject::connect(&live, &LiveAgentSessions::sessionsChanged, [&] { ++published; });

    follow();
    EXPECT_EQ(ids(live.sessions()), (QStringList{shopNew, api}));
    ASSERT_TRUE(waitForFocus([&] { return sessionsEvents().size() == 1; }));
    EXPECT_EQ(lastSessionsEvent(),
              (QJsonArray{QJsonObject{{QStringLiteral("id"), shopNew},
                                      {QStringLiteral("project"), QStringLiteral("shop")},
                                      {QStringLiteral("agent"), QStringLiteral("claude-code")}},
                          QJsonObject{{QStringLiteral("id"), api},
                                      {QStringLiteral("project"), QStringLiteral("api")},
                                      {QStringLiteral("agent"), QStringLiteral("claude-code")}}}));

    // The api agent answers: its session is republished, but ids and projects are unchanged.
    const int before = published;
    record(QStringLiteral("api"), QStringLiteral("c"), QStringLiteral("assistant"), 2,
           QStringLiteral("готово"));
    ASSERT_TRUE(waitForFocus([&] {
        scheduler.fireAll(std::chrono::milliseconds(FocusContext::kSettleMs));
        return published > before && live.sessions().size() == 2 &&
               live.sessions()[1].activity != AgentActivity::working;
    }));
    EXPECT_EQ(live.sessions()[1].lastText, QStringLiteral("готово"));
    ASSERT_TRUE(delivered());
    EXPECT_EQ(sessionsEvents().size(), 1);
    // The api agent ends; the next refresh drops it and tells the server.
    hosts.remove(QStringLiteral("/home/u/api"));
    show(kEditor, QStringLiteral("editor"), QStringLiteral("notes 2"));
    ASSERT_TRUE(settle());
    ASSERT_TRUE(waitForFocus([&] { return sessionsEvents().size() == 2; }));
    EXPECT_EQ(ids(live.sessions()), QStringList{shopNew});
    EXPECT_EQ(lastSessionsEvent().size(), 1);
    EXPECT_NE(shopOld, shopNew);

    // Stopped, the picture is kept; followed again with no agent running, an empty list is sent.
    focus->stop();
    EXPECT_EQ(ids(live.sessions()), QStringList{shopNew});
    hosts.clear();
    follow();
    ASSERT_TRUE(waitForFocus([&] { return sessionsEvents().size() == 3; }));
    EXPECT_TRUE(lastSessionsEvent().isEmpty());
    EXPECT_TRUE(live.sessions().isEmpty());
}

TEST_F(FocusContextTest, TheFocusKeyFollowsTheAgentSessionOfTheWindowInFront)
{
    const QString shop = record(QStringLiteral("shop"), QStringLiteral("a"), QStringLiteral("user"), 5);
    const QString api = record(QStringLiteral("api"), QStringLiteral("b"), QStringLiteral("user"), 3);
    ASSERT_TRUE(waitForFocus([&] { return sessionLogs.sessions().size() == 2; }));
    hosts = {{QStringLiteral("/home/u/shop"), kTerminal}, {QStringLiteral("/home/u/api"), kTerminal}};
    show(kTerminal, QStringLiteral("konsole"), QStringLiteral("shop — Konsole"));
    follow();
    ASSERT_TRUE(waitForFocus([&] { return sent(QStringLiteral("focus")).size() == 1; }));

    struct Step
    {
        qint32 pid;
        QString app;
        QString title;
        std::optional<QString> session;
        QString key;
        bool sends;
    };
    const QList<Step> steps{
        // Another window of the same terminal naming the other project, in another letter case.
        {kTerminal, QStringLiteral("konsole"), QStringLiteral("API — Konsole"), api, QStringLiteral("api"),
         true},
        // Only the title changes.
        {kTerminal, QStringLiteral("konsole"), QStringLiteral("API: tests — Konsole"), api,
         QStringLiteral("api"), true},
        // No title: the newest live session of that terminal.
        {kTerminal, QStringLiteral("konsole"), QString(), shop, QStringLiteral("shop"), true},
        // A title naming no project: the application names the turns.
        {kTerminal, QStringLiteral("konsole"), QStringLiteral("notes — Konsole"), std::nullopt,
         QStringLiteral("konsole"), true},
        // A title naming a project, in an application that hosts no agent.
        {kEditor, QStringLiteral("editor"), QStringLiteral("shop/README"), std::nullopt,
         QStringLiteral("editor"), true},
        // The same again: nothing new to say.
        {kEditor, QStringLiteral("editor"), QStringLiteral("shop/README"), std::nullopt,
         QStringLiteral("editor"), false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.title.toStdString());
        const qsizetype before = sent(QStringLiteral("focus")).size();
        show(step.pid, step.app, step.title);
        // The same window again announces nothing: the next refresh on the clock reads it.
        if (step.sends)
            ASSERT_TRUE(settle());
        else
            ASSERT_EQ(scheduler.fireAll(std::chrono::milliseconds(FocusContext::kRefreshMs)), 1);
        ASSERT_TRUE(delivered());
        EXPECT_EQ(model.focusContextKey(), step.key);
        EXPECT_EQ(focus->focusedSession() ? std::optional(focus->focusedSession()->id) : std::nullopt,
                  step.session);
        const auto sentFocus = sent(QStringLiteral("focus"));
        ASSERT_EQ(sentFocus.size(), before + (step.sends ? 1 : 0));
        const QJsonObject last = sentFocus.last();
        EXPECT_EQ(last.value(QLatin1String("context_key")).toString(), step.key);
        EXPECT_EQ(last.value(QLatin1String("app")).toString(), step.app);
        EXPECT_EQ(last.value(QLatin1String("agent_session_id")),
                  step.session ? QJsonValue(*step.session) : QJsonValue(QJsonValue::Null));
    }

    // Our own window in front (the island): the focus stays where the user left it.
    const qsizetype before = sent(QStringLiteral("focus")).size();
    ActiveWindowInfo island;
    island.pid = 99;
    island.wmClassName = QStringLiteral("kestro");
    island.isOwnProcess = true;
    desk.windows.setActiveWindow(island);
    ASSERT_TRUE(settle());
    ASSERT_TRUE(delivered());
    EXPECT_EQ(model.focusContextKey(), QStringLiteral("editor"));
    EXPECT_EQ(sent(QStringLiteral("focus")).size(), before);

    // Nothing in front: no key, no session, nothing sent.
    desk.windows.setActiveWindow(std::nullopt);
    ASSERT_TRUE(settle());
    ASSERT_TRUE(delivered());
    EXPECT_FALSE(model.focusContextKey());
    EXPECT_FALSE(focus->focusedSession());
    EXPECT_EQ(sent(QStringLiteral("focus")).size(), before);
}

TEST_F(FocusContextTest, AFinishedAgentTurnReachesTheServerWithWhetherItsTerminalIsInFront)
{
    const QString shop = record(QStringLiteral("shop"), QStringLiteral("a"), QStringLiteral("user"), 1);
    hosts = {{QStringLiteral("/home/u/shop"), kTerminal}};
    show(kTerminal, QStringLiteral("konsole"), QStringLiteral("shop — Konsole"));
    ASSERT_TRUE(waitForFocus([&] { return sessionLogs.sessions().size() == 1; }));
    follow();

    record(QStringLiteral("shop"), QStringLiteral("a"), QStringLiteral("assistant"), 2,
           QStringLiteral("Тесты прошли"));
    ASSERT_TRUE(waitForFocus([&] { return sent(QStringLiteral("agent_turn")).size() == 1; }));
    QJsonObject turn = sent(QStringLiteral("agent_turn"))[0];
    EXPECT_EQ(turn.value(QLatin1String("session")).toObject().value(QLatin1String("id")).toString(), shop);
    EXPECT_EQ(turn.value(QLatin1String("session")).toObject().value(QLatin1String("project")).toString(),
              QStringLiteral("shop"));
    EXPECT_EQ(turn.value(QLatin1String("text")).toString(), QStringLiteral("Тесты прошли"));
    EXPECT_TRUE(turn.value(QLatin1String("in_focus")).toBool());

    // An agent of a folder that no running agent works in: its terminal cannot be the one in front.
    record(QStringLiteral("api"), QStringLiteral("b"), QStringLiteral("user"), 3);
    record(QStringLiteral("api"), QStringLiteral("b"), QStringLiteral("assistant"), 4,
           QStringLiteral("Собрал"));
    ASSERT_TRUE(waitForFocus([&] { return sent(QStringLiteral("agent_turn")).size() == 2; }));
    turn = sent(QStringLiteral("agent_turn"))[1];
    EXPECT_EQ(turn.value(QLatin1String("session")).toObject().value(QLatin1String("project")).toString(),
              QStringLiteral("api"));
    EXPECT_FALSE(turn.value(QLatin1String("in_focus")).toBool());

    // With nothing in front every turn counts as seen.
    desk.windows.setActiveWindow(std::nullopt);
    record(QStringLiteral("api"), QStringLiteral("b"), QStringLiteral("user"), 5);
    record(QStringLiteral("api"), QStringLiteral("b"), QStringLiteral("assistant"), 6,
           QStringLiteral("Ещё раз"));
    ASSERT_TRUE(waitForFocus([&] { return sent(QStringLiteral("agent_turn")).size() == 3; }));
    EXPECT_TRUE(sent(QStringLiteral("agent_turn"))[2].value(QLatin1String("in_focus")).toBool());
}

// Followed, the context refreshes every ten seconds even when nothing announced a change (an agent
// that ends says nothing) and once after each burst of changes; stopped, none of its timers does
// anything, and it tells the assistant nothing of the desktop, of changes or of agent turns.
TEST_F(FocusContextTest, RefreshesOnItsClockOnlyWhileFollowed)
{
    record(QStringLiteral("shop"), QStringLiteral("a"), QStringLiteral("user"), 1);
    ASSERT_TRUE(waitForFocus([&] { return sessionLogs.sessions().size() == 1; }));
    hosts = {{QStringLiteral("/home/u/shop"), kTerminal}};
    show(kTerminal, QStringLiteral("konsole"), QStringLiteral("shop — Konsole"));
    const auto refreshes = [&] {
        return scheduler.fireAll(std::chrono::milliseconds(FocusContext::kRefreshMs));
    };

    show(kEditor, QStringLiteral("editor"), QStringLiteral("notes"));
    focus->refresh();
    EXPECT_TRUE(scheduler.pending().empty());
    EXPECT_TRUE(live.sessions().isEmpty());

    follow();
    ASSERT_TRUE(waitForFocus([&] { return sessionsEvents().size() == 1; }));
    EXPECT_EQ(lastSessionsEvent().size(), 1);
    hosts.clear();
    EXPECT_EQ(refreshes(), 1);
    ASSERT_TRUE(waitForFocus([&] { return sessionsEvents().size() == 2; }));
    EXPECT_TRUE(lastSessionsEvent().isEmpty());
    EXPECT_EQ(refreshes(), 1) << "each refresh sets the next";

    // Three changes in a burst: one refresh, by the last one's timer.
    show(kTerminal, QStringLiteral("konsole"), QStringLiteral("one"));
    show(kTerminal, QStringLiteral("konsole"), QStringLiteral("two"));
    show(kTerminal, QStringLiteral("konsole"), QStringLiteral("three"));
    const qsizetype focusBefore = sent(QStringLiteral("focus")).size();
    ASSERT_TRUE(settle());
    ASSERT_TRUE(delivered());
    ASSERT_EQ(sent(QStringLiteral("focus")).size(), focusBefore + 1);
    EXPECT_EQ(sent(QStringLiteral("focus")).last().value(QLatin1String("window_title")).toString(),
              QStringLiteral("three"));

    show(kEditor, QStringLiteral("editor"), QStringLiteral("before the stop"));
    focus->stop();
    hosts = {{QStringLiteral("/home/u/shop"), kTerminal}};
    show(kEditor, QStringLiteral("editor"), QStringLiteral("after the stop"));
    EXPECT_EQ(scheduler.fireAll(std::chrono::milliseconds(FocusContext::kSettleMs)), 1);
    EXPECT_EQ(refreshes(), 1);
    record(QStringLiteral("shop"), QStringLiteral("a"), QStringLiteral("assistant"), 2,
           QStringLiteral("готово"));
    ASSERT_TRUE(waitForFocus([&] { return sessionLogs.lastTurn().has_value(); }));
    ASSERT_TRUE(delivered());
    EXPECT_EQ(sent(QStringLiteral("focus")).size(), focusBefore + 1);
    EXPECT_EQ(sessionsEvents().size(), 2);
    EXPECT_TRUE(sent(QStringLiteral("agent_turn")).isEmpty());
    EXPECT_TRUE(live.sessions().isEmpty());
    EXPECT_EQ(model.focusContextKey(), QStringLiteral("konsole"));
}

// While the live sessions follow themselves they look at the running agents on their own clock
// and tell of what changed: the context's refresh on its clock takes the list they published
// instead of looking again, and an agent that ended still reaches the assistant.
TEST_F(FocusContextTest, WhileTheSessionsFollowThemselvesItsClockTakesTheirListAndTheirChangesStillArrive)
{
    record(QStringLiteral("shop"), QStringLiteral("a"), QStringLiteral("user"), 1);
    ASSERT_TRUE(waitForFocus([&] { return sessionLogs.sessions().size() == 1; }));
    hosts = {{QStringLiteral("/home/u/shop"), kTerminal}};
    show(kTerminal, QStringLiteral("konsole"), QStringLiteral("shop — Konsole"));
    live.follow(true);
    follow();
    ASSERT_TRUE(waitForFocus([&] { return sessionsEvents().size() == 1; }));
    EXPECT_EQ(lastSessionsEvent().size(), 1);

    const int lookups = agentHosts.lookups;
    EXPECT_EQ(scheduler.fireAll(std::chrono::milliseconds(FocusContext::kRefreshMs)), 1);
    ASSERT_TRUE(delivered());
    EXPECT_EQ(agentHosts.lookups, lookups) << "the refresh on the clock looked at the running agents again";
    EXPECT_EQ(live.sessions().size(), 1);

    // The agent ends; the sessions' own refresh (what their clock runs) finds it gone.
    hosts.clear();
    live.current();
    ASSERT_TRUE(settle());
    ASSERT_TRUE(waitForFocus([&] { return sessionsEvents().size() == 2; }));
    EXPECT_TRUE(lastSessionsEvent().isEmpty());
    EXPECT_TRUE(live.sessions().isEmpty());
    live.follow(false);
}

// A coding agent known only through its hooks is a live session like one followed through its
// log: the assistant hears of it, and its terminal in front names the turns.
TEST_F(FocusContextTest, AnAgentReportingThroughHooksIsALiveSessionAndNamesTheTurnsInFront)
{
    constexpr qint32 kHookProcess = 901;
    hosts = {{QStringLiteral("/home/u/web"), kTerminal}};
    agentHosts.hostOf = {{kHookProcess, kTerminal}};
    const auto hook = [&](const QString& event) {
        live.record(
            QStringLiteral("gemini"),
            QStringLiteral(R"({"hook_event_name":"%1","session_id":"g1","cwd":"/home/u/web"})").arg(event),
            kHookProcess);
    };
    hook(QStringLiteral("BeforeAgent"));
    show(kTerminal, QStringLiteral("konsole"), QStringLiteral("web — Konsole"));
    follow();
    ASSERT_TRUE(waitForFocus(
        [&] { return sessionsEvents().size() == 1 && sent(QStringLiteral("focus")).size() == 1; }));
    EXPECT_EQ(lastSessionsEvent(),
              (QJsonArray{QJsonObject{{QStringLiteral("id"), QStringLiteral("gemini:g1")},
                                      {QStringLiteral("project"), QStringLiteral("web")},
                                      {QStringLiteral("agent"), QStringLiteral("gemini")}}}));
    EXPECT_EQ(model.focusContextKey(), QStringLiteral("web"));
    ASSERT_TRUE(focus->focusedSession());
    EXPECT_EQ(focus->focusedSession()->activity, AgentActivity::working);
    EXPECT_EQ(sent(QStringLiteral("focus")).last().value(QLatin1String("agent_session_id")).toString(),
              QStringLiteral("gemini:g1"));
    // Known only by its hooks, the session has no log for the server brain to read.
    EXPECT_FALSE(focus->sessionInFront());

    // Its session ends: the next refresh tells the assistant, and the application names the turns.
    hook(QStringLiteral("SessionEnd"));
    focus->refresh();
    ASSERT_TRUE(waitForFocus([&] { return sessionsEvents().size() == 2; }));
    EXPECT_TRUE(lastSessionsEvent().isEmpty());
    EXPECT_EQ(model.focusContextKey(), QStringLiteral("konsole"));
    EXPECT_FALSE(focus->focusedSession());
}

} // namespace
