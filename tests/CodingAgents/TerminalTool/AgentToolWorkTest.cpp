/*
 * Drives the agents' terminal work from outside: hook events go in as JSON, session logs are
 * swapped under it, and the replies, announcements, notices and watches that come out are
 * compared. Hook records, log sessions and a table from folder to host process meet in
 * LiveAgentSessions, which the work consults for a list, a lookup, a wait, a send or a watch. The
 * first fixture replaces clock and pauses, so hours pass in no time and a test moves time by
 * changing one member. The second keeps the real clock and runs the client program against a
 * server in the test process. In both, the fakes must be set up before the hook or request that
 * reads them.
 */
#include "Services/CodingAgents/Sessions/AgentToolWork.h"

#include "Core/Base/PauseFor.h"
#include "Platform/DesktopEntryIndex.h"
#include "Platform/Fake/FakeAccessibility.h"
#include "Platform/Fake/FakeClipboard.h"
#include "Platform/Fake/FakeDesktopInput.h"
#include "Platform/Fake/FakeFileWatch.h"
#include "Platform/Fake/FakeInputGrabs.h"
#include "Platform/Fake/FakePasteKeystrokePoster.h"
#include "Platform/Fake/FakeProcessTable.h"
#include "Platform/FakeX11/FakeActiveWindowTracker.h"
#include "Services/CodingAgents/Desktop/AccessibleDesktopTools.h"
#include "Services/CodingAgents/Sessions/AgentHosts.h"
#include "Services/CodingAgents/Sessions/AgentLogSessions.h"
#include "Services/CodingAgents/Sessions/AgentSessionWatcher.h"
#include "Services/CodingAgents/Sessions/LiveAgentSessions.h"
#include "Services/CodingAgents/Tasks/KesTaskManager.h"
#include "Services/CodingAgents/TerminalTool/AgentTerminalSending.h"
#include "Services/CodingAgents/TerminalTool/TerminalToolServer.h"
#include "Services/CodingAgents/TerminalTool/TerminalToolSocket.h"
#include "Services/CodingAgents/Typing/AgentSender.h"
#include "Services/CodingAgents/Typing/AgentTerminalSend.h"
#include "Services/CodingAgents/Typing/DesktopAgentHosts.h"
#include "Services/Paste/ClipboardTurns.h"
#include "TableAgentHosts.h"

#include "Core/Base/UtcZone.h"
#include "ScriptedAgentBrain.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>

#include <sys/stat.h>

#include <gtest/gtest.h>

// A namespace of its own: this file shares a batch with the folder's other suites.
namespace AgentToolWorkSuite {

namespace {

using namespace std::chrono_literals;

// The folder given to LiveAgentSessions as the application's own. Sessions at or below it must
// stay out of tracking and out of the list, and the tests place agents there to prove it.
const QString kOwnRoot = QStringLiteral("/home/u/.local/share/Kestro");
const QString kApi = QStringLiteral("/home/u/api");
const QString kWeb = QStringLiteral("/home/u/web");
constexpr qint32 kTerminal = TableAgentHosts::kTerminal;
constexpr qint32 kEditor = TableAgentHosts::kEditor;
constexpr qint32 kClaudeDesktop = TableAgentHosts::kClaudeDesktop;

// A log source whose contents are whatever a test stores in it. The work reads the list afresh at
// each look, so changing a field here plays the part of a log file that grew.
class TableLogSessions : public AgentLogSessions
{
public:
    QList<AgentSession> sessions;

    QList<AgentSession> recentSessions() const override { return sessions; }
    const AgentSession* session(const QString& id) const override
    {
        // The loop runs by reference over the member list, so the returned pointer leads into that
        // list's own storage. It holds until a test replaces or resizes the list.
        for (const AgentSession& s : sessions) {
            if (s.id == id) {
                return &s;
            }
        }
        return nullptr;
    }
};

// A session log as the watcher keeps it: its path, the agent's session, its folder, whether it
// works and waits, and its last turn.
AgentSession logSession(const QString& id, const QString& session, const QString& cwd, bool working,
                        bool waiting, const std::optional<QString>& turn, const QDateTime& at)
{
    return AgentSession{.id = id,
                        .sessionID = session,
                        .cwd = cwd,
                        .isWorking = working,
                        .waitingForUser = waiting,
                        .updatedAt = at,
                        .lastTurnText = turn};
}

// The desktop of the agent sender, written by hand: no applications until a test adds them.
struct HandDesktop
{
    // The process number handed to the sender as the application's own. It differs from the
    // process numbers the tests give to terminals and agents, so none of those windows is taken
    // for the application's.
    static constexpr qint64 kOwnProcess = 4300;

    FakeProcessTable processes;
    FakeDesktopInput desktop;
    FakeInputGrabs grabs;
    FakeClipboard clipboard;
    // The poster is built on the clipboard above it, and the sender below takes references to all
    // the fakes. Members are initialised in the order they are declared, so this order has to
    // stay.
    FakePasteKeystrokePoster poster{clipboard};
    ClipboardTurns turns;
    AgentSender sender{
        AgentSender::Platform{processes, desktop, grabs, clipboard, poster, turns, kOwnProcess},
        AgentSender::Timing{std::chrono::milliseconds(5), std::chrono::milliseconds(5),
                            std::chrono::milliseconds(5)}};
};

// Takes every text as typed, or refuses with a reason.
class TakingSender : public AgentTerminalSending
{
public:
    QStringList sent;
    std::optional<QString> refusal;

    // The refusal is checked before anything is recorded, so a refused text leaves no entry in
    // sent. A text that is taken is stored as project and text, for example "web:сделай", which
    // lets one comparison check both the target and the words.
    QCoro::Task<Outcome> send(QString text, TerminalToolWork::Session session, std::optional<int> taskID,
                              bool tasksRunning) override
    {
        if (refusal) {
            co_return Outcome{false, *refusal};
        }
        sent.append(session.project + QLatin1Char(':') + text);
        // The three values go into one arg call, which fills the places in a single pass. For the
        // project web, task 3 and no running tasks the outcome reads "Отправил в «web» задача 3";
        // without a task a dash stands for the number.
        co_return Outcome{true,
                          QStringLiteral("Отправил в «%1» задача %2%3")
                              .arg(session.project, taskID ? QString::number(*taskID) : QStringLiteral("-"),
                                   tasksRunning ? QStringLiteral(" с задачами") : QString())};
    }
};

// Builds the JSON that Claude-style hooks send. The extra part is raw JSON members without the
// leading comma, which is added here. Nothing is escaped, so a quote or backslash in a value has
// to be written as JSON by the caller.
QString hookJson(const QString& name, const QString& session, const QString& cwd, const QString& extra = {})
{
    return QStringLiteral(R"({"hook_event_name":"%1","session_id":"%2","cwd":"%3"%4})")
        .arg(name, session, cwd, extra.isEmpty() ? QString() : QLatin1Char(',') + extra);
}

class AgentToolWorkTest : public ::testing::Test
{
protected:
    // The work is built in the body, after all the members it refers to exist. It gets the test's
    // clock and the test's pause, so a wait of many seconds takes hardly any real time.
    AgentToolWorkTest()
    {
        live.setLogSessions(&logs);
        AgentToolWork::Parts parts{live, desktop, [this] { return now; },
                                   [this](std::chrono::milliseconds pause) {
                                       // A pause moves the clock by its length instead of
                                       // sleeping, which is what lets a wait reach its deadline.
                                       // The zero pause that follows still matters: tests that
                                       // queue a log change with a zero timer need the event loop
                                       // to get a turn during the wait.
                                       now = now.addMSecs(pause.count());
                                       // Counts the pauses. With the one-second step given below,
                                       // a wait of 7 seconds that finds nothing makes 7 of them.
                                       ++looks;
                                       return pauseFor(0ms);
                                   },
                                   ToolWatchTiming{1000ms, std::chrono::hours(1)}};
        work = std::make_unique<AgentToolWork>(std::move(parts));
        work->setSender(&sender);
        QObject::connect(work.get(), &AgentToolWork::announcement,
                         [this](const QString& text) { announced.append(text); });
    }

    // Without a process number the event says nothing about where the agent runs. The session's
    // host then has to come from the table of folders in hosts.agents.
    void hook(const QString& agent, const QString& json, std::optional<qint32> pid = std::nullopt)
    {
        work->hookEvent(agent, json, pid);
    }

    // A failed lookup is reported but does not end the test: an empty session is returned in place
    // of reading an empty optional. The result is a snapshot, so a test that needs the current
    // answer as its starting point calls this again.
    TerminalToolWork::Session found(const QString& project)
    {
        const std::optional<TerminalToolWork::Session> session = work->session(project);
        EXPECT_TRUE(session) << project.toStdString();
        return session.value_or(TerminalToolWork::Session{});
    }

    // Runs the event loop until the coroutine has finished, so timers queued by the test can fire
    // in between. The seconds are those of the test's clock.
    QString waitFor(const QString& project, int seconds)
    {
        return QCoro::waitFor(work->wait(found(project), seconds, std::nullopt));
    }

    // The one clock shared by the work and the live sessions. It stands still except when a test
    // or a pause moves it, which makes ages exact to the millisecond and lets the tests check both
    // sides of a limit.
    QDateTime now = QDateTime::fromSecsSinceEpoch(1'800'000'000, utcZone());
    int looks = 0;
    TableAgentHosts hosts;
    TableLogSessions logs;
    LiveAgentSessions live{hosts, [] { return kOwnRoot; }, [this] { return now; }};
    FakeAccessibility accessibility;
    FakeActiveWindowTracker activeWindow;
    HandDesktop hand;
    AccessibleDesktopTools desktop{accessibility, activeWindow, hand.sender};
    TakingSender sender;
    QStringList announced;
    // Declared last and so destroyed first, while the sender, the desktop and the live sessions it
    // was given still exist.
    std::unique_ptr<AgentToolWork> work;
};

TEST_F(AgentToolWorkTest, TracksHookSessionsWithTheirHosts)
{
    // Process 501 belongs to the terminal and 502 to the editor; 999, used further down, is in no
    // entry. Changing the number from event to event shows which events look the host up again.
    hosts.hostOf = {{501, kTerminal}, {502, kEditor}};
    // The application's own agents are never tracked, in any letter case.
    hook("claude", hookJson("Stop", "own", kOwnRoot.toUpper() + "/agent"), 501);
    // Input that is not JSON is dropped without leaving a record, so the tracker is still empty
    // when it is checked next.
    hook("claude", "not json", 501);
    EXPECT_TRUE(work->hookSessions().sessions().isEmpty());

    hook("claude", hookJson("SessionStart", "s1", kApi), 501);
    // A record's key is the agent's name, a colon and the session's own id. Two agents that happen
    // to use the same id therefore do not share a record.
    const HookSessionState* state = work->hookSessions().session(QStringLiteral("claude:s1"));
    ASSERT_TRUE(state);
    EXPECT_EQ(state->hostPID, kTerminal);
    // A known host is looked up again only when a turn or a session starts.
    hook("claude", hookJson("Stop", "s1", kApi), 502);
    EXPECT_EQ(work->hookSessions().session(QStringLiteral("claude:s1"))->hostPID, kTerminal);
    hook("claude", hookJson("UserPromptSubmit", "s1", kApi), 502);
    EXPECT_EQ(work->hookSessions().session(QStringLiteral("claude:s1"))->hostPID, kEditor);
    // A process under no application leaves the host as it was.
    hook("claude", hookJson("UserPromptSubmit", "s1", kApi), 999);
    EXPECT_EQ(work->hookSessions().session(QStringLiteral("claude:s1"))->hostPID, kEditor);

    // A record exactly a day old goes with the next event; one a second younger stays.
    hook("gemini", hookJson("BeforeAgent", "g1", kWeb));
    now = now.addSecs(1);
    hook("cursor", hookJson("beforeSubmitPrompt", "c1", kWeb));
    // Say the gemini event came at time 0 and the cursor event at 1. This step brings the clock to
    // keepSeconds, so gemini is exactly keepSeconds old and goes, while cursor is one second
    // younger and stays. The claude record is as old as gemini's and goes with it.
    now = now.addSecs(HookSessionTracker::keepSeconds - 1);
    // Codex reports in another shape, with type and thread-id in place of the hook name and
    // session id, yet its record is keyed the same way. This event is also the one that sets off
    // the removal of the old records.
    hook("codex", R"({"type":"agent-turn-complete","thread-id":"t1"})");
    EXPECT_FALSE(work->hookSessions().session(QStringLiteral("claude:s1")));
    EXPECT_FALSE(work->hookSessions().session(QStringLiteral("gemini:g1")));
    EXPECT_TRUE(work->hookSessions().session(QStringLiteral("cursor:c1")));
    EXPECT_TRUE(work->hookSessions().session(QStringLiteral("codex:t1")));
}

// A flood of made-up sessions keeps at most the cap of records: the ones silent longest go.
TEST_F(AgentToolWorkTest, TracksAtMostTheCapOfSessions)
{
    // The ids run from s0 to s(cap + 49). Once s0 has spoken again, the cap leaves room for s0 and
    // the cap - 1 newest others, which are s51 to s(cap + 49). That is why s50 must be gone and
    // s51 must be there.
    const qsizetype flood = HookSessionTracker::maxSessions + 50;
    for (qsizetype i = 0; i < flood; ++i) {
        // One second between the events gives each record a different age, so which session has
        // been silent longest is never a tie.
        now = now.addSecs(1);
        hook("claude", hookJson("SessionStart", QStringLiteral("s%1").arg(i), kWeb));
    }
    // The first one speaks again: it is no longer among the silent.
    now = now.addSecs(1);
    hook("claude", hookJson("UserPromptSubmit", "s0", kWeb));
    EXPECT_EQ(work->hookSessions().sessions().size(), HookSessionTracker::maxSessions);
    EXPECT_TRUE(work->hookSessions().session(QStringLiteral("claude:s0")));
    EXPECT_FALSE(work->hookSessions().session(QStringLiteral("claude:s1")));
    EXPECT_FALSE(work->hookSessions().session(QStringLiteral("claude:s50")));
    EXPECT_TRUE(work->hookSessions().session(QStringLiteral("claude:s51")));
    EXPECT_TRUE(work->hookSessions().session(QStringLiteral("claude:s%1").arg(flood - 1)));
}

// The announcement depends on the message speaking of a permission, in English in any letter case
// or in Russian. A repeated request is announced again. An agent without a display name, such as
// aider, appears under the name its hook gave.
TEST_F(AgentToolWorkTest, AnnouncesPermissionRequestsOfUnwatchedSessions)
{
    hosts.agents = {{kApi, kTerminal}, {kWeb, kTerminal}};
    const QString permission = QStringLiteral(R"("message":"Claude needs your PERMISSION to use Bash")");
    hook("claude", hookJson("Notification", "s1", kApi, permission));
    hook("claude", hookJson("Notification", "s1", kApi, permission));
    hook("aider", hookJson("Notification", "a1", kWeb, QStringLiteral(R"("message":"Нужно разрешение")")));
    // This message asks for input and not for a permission, so nothing is announced. It is still
    // stored as what the session waits for, replacing the earlier request.
    hook("claude", hookJson("Notification", "s1", kApi,
                            QStringLiteral(R"("message":"Claude is waiting for your input")")));
    EXPECT_EQ(announced, (QStringList{QStringLiteral("Claude Code в «api» ждёт разрешения."),
                                      QStringLiteral("Claude Code в «api» ждёт разрешения."),
                                      QStringLiteral("aider в «web» ждёт разрешения.")}));
    EXPECT_EQ(work->hookSessions().session(QStringLiteral("claude:s1"))->attention,
              QStringLiteral("Claude is waiting for your input"));

    // A session that a watch follows is reported by the watch instead.
    announced.clear();
    hook("claude", hookJson("UserPromptSubmit", "s1", kApi));
    EXPECT_EQ(work->watch(found("api"), std::nullopt).left(17), QStringLiteral("Слежу за «api» (с"));
    now = now.addSecs(4);
    // The event comes from a subfolder of the watched one and still reaches the watch. The report
    // takes the place of the general announcement, so the user hears of the request once, and the
    // watch ends with it.
    hook("claude", hookJson("Notification", "s1", kApi + "/sub", permission));
    EXPECT_EQ(announced,
              QStringList{QStringLiteral("Сессия «api» ждёт: Claude needs your PERMISSION to use Bash.")});
    EXPECT_TRUE(work->watches().watches().isEmpty());
}

TEST_F(AgentToolWorkTest, MergesLiveSessionsAndFindsThemByProject)
{
    EXPECT_EQ(work->list(), QStringLiteral("Запущенных сессий агентов в терминалах нет."));
    EXPECT_EQ(work->notFound(QStringLiteral("x")), QStringLiteral("ошибка: запущенных сессий агентов нет"));
    EXPECT_FALSE(work->session(QString()));

    const QString app = QStringLiteral("/home/u/App");
    // Maps the folder of a running agent process to the application that shows it. A log or hook
    // record is listed only if its folder can be matched with one of these, so the log in /nowhere
    // drops out, and the one under the own root is left out despite its entry.
    hosts.agents = {{kApi, kTerminal},
                    {app, kClaudeDesktop},
                    {QStringLiteral("/home/u/app2"), kEditor},
                    {kOwnRoot + "/agent", kTerminal}};
    // Claude Code with hooks and with a log in the same folder: one session, the hook's, with the
    // log's answer while the hook has none.
    hook("claude", hookJson("UserPromptSubmit", "s1", kApi + "/src"));
    // The first log has the same agent and folder as the hook session above but says it is not
    // working. The list must still show it as working, since the hook's state wins and the log
    // only supplies the missing answer. The 200 letters show that long answers are shortened.
    logs.sessions = {
        logSession("log-api", "s1", kApi, false, false,
                   QStringLiteral("Ответ из журнала. ") + QString(200, QLatin1Char('x')), now),
        logSession("log-app", "s2", app, false, true, std::nullopt, now),
        logSession("log-own", "s3", kOwnRoot + "/agent", false, false, std::nullopt, now),
        logSession("log-gone", "s4", QStringLiteral("/nowhere"), false, false, std::nullopt, now),
    };
    now = now.addSecs(1);
    // Two records of one agent in one folder and host: listed once, the newer one.
    hook(
        "codex",
        R"({"type":"agent-turn-complete","thread-id":"t1","cwd":"/home/u/app2","last-assistant-message":"Старый"})");
    now = now.addSecs(1);
    hook(
        "codex",
        R"({"type":"agent-turn-complete","thread-id":"t2","cwd":"/home/u/app2","last-assistant-message":"Новый"})");
    // A record whose host is gone and with no agent process near its folder is not listed.
    hook("gemini", hookJson("BeforeAgent", "g1", QStringLiteral("/srv/elsewhere")));

    // The hook came from api/src, yet the session is listed as api: the name and folder are those
    // of the matched agent process. The long run of letters has no space to break at, so it is
    // dropped whole and the quote ends at "журнала.".
    EXPECT_EQ(work->list(), QStringLiteral("app2 — Codex [Редактор] свободна — «Новый»\n"
                                           "api — Claude Code [Терминал] работает — «Ответ из журнала.»\n"
                                           "App — Claude Code [Claude] ждёт: ждёт ответа"));
    // The merged session keeps the keys of both sources, so later steps can read the hook record
    // and the log alike. The name is matched without regard to case.
    const TerminalToolWork::Session api = found("API");
    EXPECT_EQ(api.cwd, kApi);
    EXPECT_EQ(api.journalID, QStringLiteral("log-api"));
    EXPECT_EQ(api.hookKey, QStringLiteral("claude:s1"));
    EXPECT_EQ(api.activity, AgentActivity::working);
    // "app" equals "App" ignoring case; "ap" matches three by containment and the best host wins.
    EXPECT_EQ(found("app").project, QStringLiteral("App"));
    EXPECT_EQ(found("ap").project, QStringLiteral("app2"));
    EXPECT_FALSE(work->session(QString()));
    EXPECT_EQ(work->notFound(QStringLiteral("zzz")),
              QStringLiteral("ошибка: сессия «zzz» не найдена; есть: app2, api, App"));

    // A hash has no fixed order, so the choice among several matches must come from the paths
    // themselves. The folders /a and /ab are both present because a common beginning of the text
    // is not enough: /ab is not inside /a.
    const QHash<QString, qint32> map{{QStringLiteral("/a"), 1},
                                     {QStringLiteral("/a/b"), 2},
                                     {QStringLiteral("/c/d/e"), 3},
                                     {QStringLiteral("/c/d/ee/f"), 4},
                                     {QStringLiteral("/ab"), 5}};
    const auto hostOf = [&](const char* folder) {
        const std::optional<LiveAgentSessions::Host> h =
            LiveAgentSessions::host(QString::fromUtf8(folder), map);
        return h ? h->cwd : QStringLiteral("-");
    };
    // An exact match wins, then the deepest folder above: /a/b/c gives /a/b and not /a. With
    // nothing above, the nearest folder below is taken: /c gives /c/d/e, two levels down, and not
    // /c/d/ee/f, three levels down. With neither, there is no host.
    EXPECT_EQ(hostOf("/a/b"), QStringLiteral("/a/b"));
    EXPECT_EQ(hostOf("/a/b/c"), QStringLiteral("/a/b"));
    EXPECT_EQ(hostOf("/a/x"), QStringLiteral("/a"));
    EXPECT_EQ(hostOf("/c/d"), QStringLiteral("/c/d/e"));
    EXPECT_EQ(hostOf("/c"), QStringLiteral("/c/d/e"));
    EXPECT_EQ(hostOf("/x"), QStringLiteral("-"));
}

TEST_F(AgentToolWorkTest, WaitsForTheAnswerOfASession)
{
    hosts.agents = {{kApi, kTerminal}, {kWeb, kTerminal}};
    // A turn that ended half a second before the wait counts.
    hook("claude", hookJson("Stop", "s1", kApi, QStringLiteral(R"("last_assistant_message":"Готово")")));
    // A session may finish in the moment between a send and the wait that follows it. An answer
    // half a second old is therefore still accepted, and after a single pause.
    now = now.addMSecs(500);
    EXPECT_EQ(waitFor("api", 20), QStringLiteral("«api» ответил:\nГотово"));
    EXPECT_EQ(looks, 1);

    // One five seconds old does not: the wait runs to its end.
    now = now.addSecs(5);
    // The count runs on across waits, so it starts again here to measure the next one alone.
    looks = 0;
    EXPECT_EQ(waitFor("api", 7),
              QStringLiteral("«api» ещё работает (ждал 7 с). Когда ответит — Kestro пришлёт "
                             "уведомление сам."));
    EXPECT_EQ(looks, 7);

    // What the session waits for.
    hook("claude", hookJson("UserPromptSubmit", "s1", kApi));
    hook("claude", hookJson("Notification", "s1", kApi, QStringLiteral(R"("message":"Выберите вариант")")));
    EXPECT_EQ(waitFor("api", 30), QStringLiteral("«api» ждёт: Выберите вариант"));

    // A hook stop without a text.
    hook("claude", hookJson("Stop", "s1", kApi));
    // This stop brought no text, so the reply falls back on the last answer the record holds,
    // which is "Готово" from the first stop.
    EXPECT_EQ(waitFor("api", 30), QStringLiteral("«api» ответил:\nГотово"));
    // This session has never had an answer in its record, so there is nothing to fall back on. The
    // reply says so and names the command that can still be tried.
    hook("cursor", hookJson("stop", "c1", kWeb, QStringLiteral(R"("status":"aborted")")));
    EXPECT_EQ(waitFor("web", 30),
              QStringLiteral("«web» ответил:\n(текста ответа хук не прислал — kestro-terminal last)"));
}

TEST_F(AgentToolWorkTest, WaitsOnASessionKnownOnlyByItsLog)
{
    hosts.agents = {{kWeb, kTerminal}};
    logs.sessions = {logSession("log-web", "s9", kWeb, true, false, QStringLiteral("Старый"), now)};
    // Taken before the log changes, so the session carries "Старый" as the answer already known.
    // The wait can then tell that "Новый" is a new one.
    const TerminalToolWork::Session web = found("web");
    // The log changes during the wait: a new answer while no longer working ends it.
    QTimer::singleShot(0, [this] {
        logs.sessions[0].isWorking = false;
        logs.sessions[0].lastTurnText = QStringLiteral("Новый");
    });
    EXPECT_EQ(QCoro::waitFor(work->wait(web, 60, std::nullopt)), QStringLiteral("«web» ответил:\nНовый"));
    // The same answer again does not count, unless the session waits for the user.
    looks = 0;
    // Here the lookup is made again, so "Новый" is now the known answer. An idle session with the
    // same text gives no sign of a new turn, and the wait runs out.
    EXPECT_TRUE(
        QCoro::waitFor(work->wait(found("web"), 5, std::nullopt)).contains(QStringLiteral("ещё работает")));
    logs.sessions[0].waitingForUser = true;
    EXPECT_EQ(QCoro::waitFor(work->wait(found("web"), 5, std::nullopt)),
              QStringLiteral("«web» ответил:\nНовый"));
}

// Goes through the ways a watch ends: a turn that finishes, a session that closes and a silence
// that lasts too long. Each gives one report and removes the watch. No task manager is set here,
// so the reports come as announcements.
TEST_F(AgentToolWorkTest, WatchesReportOnceToTheUser)
{
    hosts.agents = {{kApi, kTerminal}, {kWeb, kTerminal}};
    hook("claude", hookJson("UserPromptSubmit", "s1", kApi));
    EXPECT_EQ(
        work->watch(found("api"), std::nullopt),
        QStringLiteral("Слежу за «api» (сейчас работает). Когда закончит или станет ждать — Kestro пришлёт "
                       "уведомление «[Kestro] Сессия …». Скажи пользователю коротко, что сообщишь."));
    EXPECT_TRUE(work->watches().isChecking());
    // A watch is found from a folder inside the watched one as well as from one that contains it.
    // The name with an added x only shares its beginning and must not match.
    EXPECT_TRUE(work->watches().watchKey(kApi + "/src"));
    EXPECT_TRUE(work->watches().watchKey(QStringLiteral("/home/u")));
    EXPECT_FALSE(work->watches().watchKey(kApi + "x"));
    // A check while the session is still working must neither report nor end the watch.
    work->watches().checkWatches();
    EXPECT_TRUE(announced.isEmpty());

    // A hook stop wakes the watch at once; the report quotes the answer, shortened, its secrets hidden.
    now = now.addSecs(10);
    // The answer tests two things at once: the value after "token:" has to come out as four dots,
    // and the 700 letters go beyond what a report quotes, so they are cut off at the last space.
    hook("claude", hookJson("Stop", "s1", kApi,
                            QStringLiteral(R"("last_assistant_message":"Сделал, token: abc123 готов. %1")")
                                .arg(QString(700, 'z'))));
    EXPECT_EQ(announced,
              QStringList{QStringLiteral("Сессия «api» закончила ход и свободна. Ответ: Сделал, token: "
                                         "\u2022\u2022\u2022\u2022 готов.")});
    EXPECT_TRUE(work->watches().watches().isEmpty());
    // A wait that meets the same turn end does not repeat the answer.
    EXPECT_EQ(waitFor("api", 10),
              QStringLiteral("«api» ответил, и Kestro уже озвучил ответ пользователю — не повторяй его."));
    // With no watches left the next check stops the timer.
    work->watches().checkWatches();
    EXPECT_FALSE(work->watches().isChecking());

    // A session that closes while watched.
    announced.clear();
    hook("gemini", hookJson("BeforeAgent", "g1", kWeb));
    EXPECT_TRUE(work->watch(found("web"), std::nullopt).contains(QStringLiteral("(сейчас работает)")));
    // Both signs of life have to go: the agent's process leaves the table and the hook ends the
    // session. The check then finds no session for the folder and reports it closed.
    hosts.agents.remove(kWeb);
    hook("gemini", hookJson("SessionEnd", "g1", kWeb));
    work->watches().checkWatches();
    EXPECT_EQ(announced, QStringList{QStringLiteral("Сессия «web» закрылась, не ответив.")});

    // An idle session that stays idle: reported only after the half hour, not at it.
    announced.clear();
    hosts.agents.insert(kWeb, kTerminal);
    hook("gemini", hookJson("SessionStart", "g1", kWeb));
    EXPECT_TRUE(work->watch(found("web"), std::nullopt).contains(QStringLiteral("(сейчас свободна)")));
    // The limit has to be passed and not just reached. At exactly watchTimeoutSeconds the check
    // stays silent; one second later it reports and gives up.
    now = now.addSecs(ToolSessionWatches::watchTimeoutSeconds);
    work->watches().checkWatches();
    EXPECT_TRUE(announced.isEmpty());
    now = now.addSecs(1);
    work->watches().checkWatches();
    EXPECT_EQ(announced,
              QStringList{QStringLiteral("Сессия «web» не ответила за 30 минут — Kestro перестал ждать; она "
                                         "молчит.")});
}

TEST_F(AgentToolWorkTest, SendingStartsAWatchThatASecondCheckFinishes)
{
    hosts.agents = {{kWeb, kTerminal}};
    logs.sessions = {logSession("log-web", "s9", kWeb, true, false, QStringLiteral("Старый"), now)};
    // The send goes through the fake, and the watch is started by the work itself once the text
    // has been taken. The reply is the sender's own text, handed on unchanged.
    EXPECT_EQ(QCoro::waitFor(work->send(QStringLiteral("сделай"), found("web"), 3)),
              QStringLiteral("Отправил в «web» задача 3"));
    EXPECT_EQ(sender.sent, QStringList{QStringLiteral("web:сделай")});
    ASSERT_TRUE(work->watches().watches().contains(kWeb));
    // Working at the moment of sending does not count; seen working afterwards, then idle, does.
    EXPECT_FALSE(work->watches().watches().value(kWeb).sawWorking);
    work->watches().checkWatches();
    EXPECT_TRUE(work->watches().watches().value(kWeb).sawWorking);
    // Working at the last check and idle now is enough to end the watch, even though the text is
    // still "Старый". The report says "ответила" because this watch came from a send; one asked
    // for with watch says that the turn is finished.
    logs.sessions[0].isWorking = false;
    work->watches().checkWatches();
    EXPECT_EQ(announced, QStringList{QStringLiteral("Сессия «web» ответила. Ответ: Старый")});

    // A refused send starts no watch and hands the reason back.
    sender.refusal = QStringLiteral("ошибка: не отправил — в Редактор сейчас в фокусе не терминал (code)");
    EXPECT_EQ(QCoro::waitFor(work->send(QStringLiteral("x"), found("web"), std::nullopt)), *sender.refusal);
    EXPECT_TRUE(work->watches().watches().isEmpty());
}

TEST_F(AgentToolWorkTest, WatchesHandTheirReportsToBackgroundTasks)
{
    // The manager owns the brains; these pointers only let the test read what each was told. They
    // are valid as long as the manager keeps its tasks.
    QList<ScriptedAgentBrain*> brains;
    KesTaskManager tasks([&brains](KesBrainKind) -> std::unique_ptr<KesAgentBrain> {
        auto brain = std::make_unique<ScriptedAgentBrain>();
        brains.append(brain.get());
        return brain;
    });
    tasks.handle(QStringLiteral("start"), QStringLiteral("первая"));
    tasks.handle(QStringLiteral("start"), QStringLiteral("вторая"));
    ASSERT_EQ(tasks.tasks().size(), 2);
    QStringList notices;
    // With a manager set, reports no longer go to the announcement signal. They go to the waiting
    // task or, where there is none, out through sessionNotice.
    work->setTasks(&tasks);
    QObject::connect(work.get(), &AgentToolWork::sessionNotice,
                     [&notices](const QString& text) { notices.append(text); });
    hosts.agents = {{kApi, kTerminal}};
    hook("claude", hookJson("SessionStart", "s1", kApi));

    // A second watch on the folder for another task releases the first task's hold.
    EXPECT_EQ(work->watch(found("api"), 1),
              QStringLiteral("Слежу за «api» (сейчас свободна). Задача открыта до конца хода сессии — Kestro "
                             "пришлёт его сообщением «[Kestro] …»; сейчас закончи ход коротко."));
    // Tasks are numbered from 1, so task 1 stands at index 0. The entry here is what keeps the
    // task open until the session's turn ends.
    EXPECT_EQ(tasks.tasks().at(0)->pendingSessions, QSet<QString>{QStringLiteral("api")});
    // A folder has one watch at most, so this one replaces the first. If task 1 kept its hold, it
    // would wait for a report that now goes to task 2.
    static_cast<void>(work->watch(found("api"), 2));
    EXPECT_TRUE(tasks.tasks().at(0)->pendingSessions.isEmpty());
    EXPECT_EQ(tasks.tasks().at(1)->pendingSessions, QSet<QString>{QStringLiteral("api")});
    EXPECT_EQ(work->watches().watches().size(), 1);

    // The turn's end goes to the task that waits for it, and to no one else.
    now = now.addSecs(5);
    hook("claude", hookJson("Stop", "s1", kApi, QStringLiteral(R"("last_assistant_message":"Готово")")));
    ASSERT_EQ(brains.size(), 2);
    ASSERT_EQ(brains.at(1)->followUps.size(), 1);
    // Only the beginning is compared, up to the line break, because the message to the task goes
    // on after the report.
    EXPECT_TRUE(brains.at(1)->followUps.front().startsWith(
        QStringLiteral("[Kestro] Сессия «api» закончила ход и свободна. Ответ: Готово\n")));
    EXPECT_TRUE(tasks.tasks().at(1)->pendingSessions.isEmpty());
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_TRUE(announced.isEmpty());

    // Without a task, or for a task that no longer waits, the local agent is told.
    now = now.addSecs(5);
    hook("claude", hookJson("UserPromptSubmit", "s1", kApi));
    static_cast<void>(work->watch(found("api"), std::nullopt));
    now = now.addSecs(5);
    hook("claude", hookJson("Stop", "s1", kApi));
    // Task 1 is stopped before the watch below names it. Its report then has no task to go to and
    // must end up with the local agent, not be lost.
    tasks.handle(QStringLiteral("stop"), QStringLiteral("1"));
    now = now.addSecs(5);
    hook("claude", hookJson("UserPromptSubmit", "s1", kApi));
    static_cast<void>(work->watch(found("api"), 1));
    now = now.addSecs(5);
    hook("claude", hookJson("Stop", "s1", kApi));
    EXPECT_EQ(notices,
              (QStringList{QStringLiteral("[Kestro] Сессия «api» закончила ход и свободна. Ответ: Готово"),
                           QStringLiteral("[Kestro] Сессия «api» закончила ход и свободна. Ответ: Готово")}));
    EXPECT_TRUE(announced.isEmpty());

    // A wait that delivers the answer ends the watch and its hold without a report.
    hosts.agents.insert(kWeb, kTerminal);
    logs.sessions = {logSession("log-web", "s9", kWeb, true, false, QStringLiteral("Старый"), now)};
    // The wait below will find the new answer before any check of the watches does. Whoever waits
    // gets the answer directly, so the watch and the task's hold are dropped and the number of
    // notices stays at 2.
    static_cast<void>(work->watch(found("web"), 2));
    EXPECT_EQ(tasks.tasks().at(1)->pendingSessions, QSet<QString>{QStringLiteral("web")});
    QTimer::singleShot(0, [this] {
        logs.sessions[0].isWorking = false;
        logs.sessions[0].lastTurnText = QStringLiteral("Новый");
    });
    EXPECT_EQ(waitFor("web", 10), QStringLiteral("«web» ответил:\nНовый"));
    EXPECT_TRUE(work->watches().watches().isEmpty());
    EXPECT_TRUE(tasks.tasks().at(1)->pendingSessions.isEmpty());
    EXPECT_EQ(notices.size(), 2);
    // The work belongs to the fixture and outlives the manager, which is a local of this test. The
    // pointer has to be cleared before the manager goes.
    work->setTasks(nullptr);
    tasks.shutdown();
}

// A Claude Code session known only through its log, as the session-log watcher follows it.
TEST_F(AgentToolWorkTest, ReadsSessionsFollowedThroughTheirLogs)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString folder = root.filePath(QStringLiteral("-home-u-web"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/s9.jsonl");
    FakeFileWatch files;
    // Collects the work the watcher wants to do later, so the test decides when it runs and does
    // not depend on a real delay. The cancel function handed back does nothing, so a callback
    // stays here even if the watcher cancels it.
    std::vector<std::function<void()>> flushes;
    AgentSessionWatcher watcher(files, AgentSessionWatcher::Options{root.path(), [this] { return now; },
                                                                    [&flushes](std::function<void()> fire) {
                                                                        flushes.push_back(std::move(fire));
                                                                        return std::function<void()>([] {});
                                                                    }});
    // Takes the place of the table the fixture set. From here on the sessions come from files read
    // by the real watcher.
    live.setLogSessions(&watcher);
    watcher.start();
    // Adds one line to the log, as an agent would, and then tells the watcher by hand, since the
    // fake file watch notices nothing itself. The file is closed first so that the line is on disk
    // when the watcher reads it.
    const auto record = [&](const QJsonObject& line) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write(QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n');
        file.close();
        watcher.changed({path});
    };
    const QString at = now.toString(Qt::ISODateWithMs);
    record({{"type", "user"},
            {"cwd", kWeb},
            {"sessionId", "s9"},
            {"timestamp", at},
            {"message", QJsonObject{{"role", "user"}, {"content", "почини тесты"}}}});
    hosts.agents = {{kWeb, kTerminal}};
    EXPECT_EQ(work->list(), QStringLiteral("web — Claude Code [Терминал] работает"));
    // Taken while the log holds just the user's message, so the session has no answer yet. The
    // assistant's text that follows therefore counts as new for the wait. The log's path serves as
    // its id.
    const TerminalToolWork::Session web = found("web");
    EXPECT_EQ(web.journalID, path);

    record({{"type", "assistant"},
            {"cwd", kWeb},
            {"sessionId", "s9"},
            {"requestId", "r1"},
            {"timestamp", at},
            {"message",
             QJsonObject{{"content", QJsonArray{QJsonObject{{"type", "text"}, {"text", "Тесты зелёные."}}}},
                         {"stop_reason", "end_turn"}}}});
    // Runs the delayed work by hand before the wait looks at the session.
    for (const auto& flush : flushes) {
        flush();
    }
    EXPECT_EQ(QCoro::waitFor(work->wait(web, 10, std::nullopt)),
              QStringLiteral("«web» ответил:\nТесты зелёные."));
    // A finished turn leaves the agent waiting for the user.
    EXPECT_EQ(work->list(),
              QStringLiteral("web — Claude Code [Терминал] ждёт: ждёт ответа — «Тесты зелёные.»"));
    // The watcher is a local and is destroyed before the fixture's live sessions, so they must let
    // go of it here.
    live.setLogSessions(nullptr);
}

// The real client on the real socket against the real work, finding and typing into a terminal on
// a desktop written by hand: every request type once.
class AgentToolSocketTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(runtime.isValid());
        // The variable belongs to the whole test process and decides where the socket is placed.
        // It is kept here and put back in TearDown, so suites that run later in the same process
        // find it as it was.
        m_savedRuntime = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        ::chmod(QFile::encodeName(runtime.path()).constData(), 0700);
        // An xterm (100) with a shell and Claude Code (110) working in the project, in front on the
        // shell's terminal (/dev/pts/1).
        constexpr quint32 terminal = (136U << 8) | 1U;
        hand.processes.add({{100, 1, QStringLiteral("xterm"), 'S', 100},
                            QStringList{QStringLiteral("xterm")},
                            QStringLiteral("/")});
        // The chain of parents is claude 110, bash 101, xterm 100. The last two numbers are the
        // terminal, 136 * 256 + 1 = 34817, and the process group in front on it. That group is
        // 110, so Claude Code and not the shell would receive typed text.
        hand.processes.add({{101, 100, QStringLiteral("bash"), 'S', 101, terminal, 110},
                            QStringList{QStringLiteral("bash")},
                            kApi});
        hand.processes.add({{110, 101, QStringLiteral("claude"), 'S', 110, terminal, 110},
                            QStringList{QStringLiteral("claude")},
                            kApi});
        // The window belongs to process 100, the xterm. This is what ties the chain of processes
        // to something on the desktop that can be brought forward and typed into.
        hand.desktop.desktopWindows.append(
            {11, 100, QStringLiteral("claude — api"), QStringLiteral("XTerm"), false});
        work.setSender(&terminalSend);
        QObject::connect(&work, &AgentToolWork::announcement,
                         [this](const QString& text) { announced.append(text); });
    }
    void TearDown() override { qputenv("XDG_RUNTIME_DIR", m_savedRuntime); }

    // Runs the client once with the given arguments and input, and returns what it printed to its
    // standard output.
    QString run(const QStringList& arguments, const QByteArray& input = {})
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(TerminalToolSocket::environmentKey),
                           TerminalToolSocket::path());
        // A task number in the environment of the test run itself would be passed on to the
        // client. Without it, the requests carry a task only where the test names one, as in
        // send@5.
        environment.remove(QString::fromLatin1(TerminalToolSocket::taskKey));
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(KESTRO_TERMINAL_CLIENT), arguments);
        EXPECT_TRUE(process.waitForStarted(30000));
        process.write(input);
        // Closing the channel marks the end of the input, so a client that reads its event to the
        // end does not wait for more.
        process.closeWriteChannel();
        // The server answers from this same thread, so the event loop has to keep running while
        // the client waits. A blocking wait for the process would leave the request unanswered
        // until the time ran out.
        EXPECT_TRUE(QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 60000));
        return QString::fromUtf8(process.readAllStandardOutput());
    }

    QTemporaryDir runtime;
    HandDesktop hand;
    DesktopEntryIndex entries = DesktopEntryIndex::load(QStringList{});
    DesktopAgentHosts hosts{hand.sender, entries};
    LiveAgentSessions live{hosts, [] { return kOwnRoot; }, [] { return QDateTime::currentDateTimeUtc(); }};
    FakeAccessibility accessibility;
    FakeActiveWindowTracker activeWindow;
    AccessibleDesktopTools desktop{accessibility, activeWindow, hand.sender};
    // The real sending path, with short pauses between its steps, on the fake desktop. The members
    // it takes are declared above it and so are built first.
    AgentTerminalSend terminalSend{
        hand.sender, accessibility,
        AgentTerminalSend::Timing{std::chrono::milliseconds(5), std::chrono::milliseconds(5)}};
    // Unlike the other fixture, this one uses the real clock and real pauses, since the client is
    // a separate process that does not follow a test clock. The step of 10 milliseconds keeps the
    // waits short.
    AgentToolWork work{
        AgentToolWork::Parts{live, desktop, [] { return QDateTime::currentDateTimeUtc(); },
                             [](std::chrono::milliseconds pause) { return pauseFor(pause); },
                             ToolWatchTiming{std::chrono::milliseconds(10), std::chrono::hours(1)}}};
    QStringList announced;

private:
    QByteArray m_savedRuntime;
};

TEST_F(AgentToolSocketTest, TheClientTalksToTheWorkOverTheSocket)
{
    TerminalToolServer server(work);
    server.start();
    ASSERT_TRUE(server.isRunning());

    // The hook's process runs under the xterm: that is the session's host.
    EXPECT_EQ(run({"event", "claude", "110"}, hookJson("UserPromptSubmit", "s1", kApi).toUtf8()), "");
    // The event named process 110. Going up through 101 leads to 100, which owns the window, so
    // that is recorded as the host.
    EXPECT_EQ(work.hookSessions().session(QStringLiteral("claude:s1"))->hostPID, 100);
    EXPECT_EQ(run({"list"}), "api — Claude Code [XTerm] работает\n");
    EXPECT_EQ(run({"last", "API"}), "У «api» ещё нет законченного ответа.\n");
    EXPECT_EQ(run({"watch", "api"}).left(25), "Слежу за «api» (сейчас ра");
    // The first call removes the watch, the second finds none and says so without failing. It also
    // leaves no watch behind, so the one seen after the send below must have come from the send.
    EXPECT_EQ(run({"unwatch", "api"}), "Больше не слежу за «api».\n");
    EXPECT_EQ(run({"unwatch", "api"}), "За этой сессией Kestro не следит.\n");

    // A send types into the xterm, presses Return and leaves a watch for the answer.
    const QString sent = run({"send@5", "api", "проверь", "тесты"});
    EXPECT_TRUE(sent.startsWith(QStringLiteral("Отправил в «api»"))) << sent.toStdString();
    EXPECT_TRUE(sent.contains(QStringLiteral("Задача 5"))) << sent.toStdString();
    EXPECT_EQ(hand.poster.pasted, QStringList{QStringLiteral("проверь тесты")});
    EXPECT_TRUE(work.watches().watches().contains(kApi));
    EXPECT_EQ(run({"event", "claude", "110"},
                  hookJson("Stop", "s1", kApi, QStringLiteral(R"("last_assistant_message":"Тесты зелёные")"))
                      .toUtf8()),
              "");
    // Task 5 was named, but this work has no task manager, so the report goes to the user as an
    // announcement. It also explains the next reply: a wait for the same answer is told not to
    // repeat it.
    EXPECT_EQ(announced, QStringList{QStringLiteral("Сессия «api» ответила. Ответ: Тесты зелёные")});
    EXPECT_EQ(run({"wait", "api", "5"}),
              "«api» ответил, и Kestro уже озвучил ответ пользователю — не повторяй его.\n");
    EXPECT_EQ(run({"last", "api"}), "Последний ответ «api»:\nТесты зелёные\n");
    // The error lists the projects that can be addressed, so the agent can correct the name by
    // itself.
    EXPECT_EQ(run({"send", "nope", "x"}), "ошибка: сессия «nope» не найдена; есть: api\n");
    EXPECT_EQ(run({"screen"}), "Впереди нет окна другого приложения.\n");
    EXPECT_EQ(run({"paste", "текст"}), "ошибка: впереди нет окна другого приложения — некуда вставлять\n");
    // No task manager was set on this work, so a task command is answered with an error text and
    // does not reach any manager.
    EXPECT_EQ(
        run({"task", "status"}),
        "ошибка: фоновые задачи доступны, только когда Kes включён в режиме собеседника с исполнителями\n");

    // The agent has quit: its session is gone.
    hand.processes.clear();
    // The hook's record is still there and recent. With neither a process nor a window left it has
    // no host, and that alone takes the session off the list.
    hand.desktop.desktopWindows.clear();
    EXPECT_EQ(run({"list"}), "Запущенных сессий агентов в терминалах нет.\n");
    server.stop();
}

} // namespace

} // namespace AgentToolWorkSuite
