#include "Services/CodingAgents/Sessions/LiveAgentSessions.h"

#include "Core/Base/UtcZone.h"
#include "Platform/Fake/FakeFileWatch.h"
#include "Services/CodingAgents/Sessions/AgentSessionWatcher.h"
#include "Services/ContextEngine/SecretMasker.h"
#include "TableAgentHosts.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

// A namespace of its own: this file shares a batch with the folder's other suites.
namespace LiveAgentSessionsSuite {

namespace {

const QString kOwnRoot = QStringLiteral("/home/u/.local/share/Kestro");
const QString kShop = QStringLiteral("/home/u/shop");
const QString kApi = QStringLiteral("/home/u/api");
constexpr qint32 kTerminal = TableAgentHosts::kTerminal;
constexpr qint32 kAgentProcess = 501;

QString hookJson(const QString& name, const QString& session, const QString& cwd, const QString& extra = {})
{
    return QStringLiteral(R"({"hook_event_name":"%1","session_id":"%2","cwd":"%3"%4})")
        .arg(name, session, cwd, extra.isEmpty() ? QString() : QLatin1Char(',') + extra);
}

// The hook records, the logs of Claude Code below a temporary folder as the watcher follows them
// (finished turns handed out when the test says so) and a desktop written by hand: one terminal
// hosting the agent of the shop.
class LiveAgentSessionsTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        hosts.agents = {{kShop, kTerminal}};
        hosts.hostOf = {{kAgentProcess, kTerminal}};
        live.setLogSessions(&watcher);
        QObject::connect(&watcher, &AgentSessionWatcher::sessionsChanged, &live,
                         &LiveAgentSessions::logsChanged);
        watcher.start();
    }

    void hook(const QString& name, const QString& session, const QString& cwd, const QString& extra = {})
    {
        now = now.addSecs(1);
        live.record(QStringLiteral("claude"), hookJson(name, session, cwd, extra), kAgentProcess);
    }

    // Appends one record of the agent in `cwd` to its log and has the watcher read it.
    void log(const QString& type, const QString& session, const QString& cwd, const QString& text,
             bool endsTurn = false)
    {
        now = now.addSecs(1);
        const QString path = logPath(session);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QJsonObject message{{QStringLiteral("content"), text}};
        if (type == QStringLiteral("assistant")) {
            message = {{QStringLiteral("content"),
                        QJsonArray{QJsonObject{{QStringLiteral("type"), QStringLiteral("text")},
                                               {QStringLiteral("text"), text}}}}};
            if (endsTurn)
                message.insert(QStringLiteral("stop_reason"), QStringLiteral("end_turn"));
        }
        const QJsonObject line{{QStringLiteral("type"), type},
                               {QStringLiteral("cwd"), cwd},
                               {QStringLiteral("sessionId"), session},
                               {QStringLiteral("requestId"), QStringLiteral("r1")},
                               {QStringLiteral("timestamp"), now.toString(Qt::ISODateWithMs)},
                               {QStringLiteral("message"), message}};
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write(QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n');
        file.close();
        watcher.changed({path});
    }

    QString logPath(const QString& session) const
    {
        return root.filePath(QStringLiteral("-home-u/") + session + QStringLiteral(".jsonl"));
    }

    void flushTurns()
    {
        const auto due = std::move(flushes);
        flushes.clear();
        for (const auto& flush : due)
            flush();
    }

    QDateTime now = QDateTime(QDate(2026, 12, 18), QTime(12, 0), utcZone());
    QTemporaryDir root;
    FakeFileWatch files;
    std::vector<std::function<void()>> flushes;
    AgentSessionWatcher watcher{files, AgentSessionWatcher::Options{root.path(), [this] { return now; },
                                                                    [this](std::function<void()> fire) {
                                                                        flushes.push_back(std::move(fire));
                                                                        return std::function<void()>([] {});
                                                                    }}};
    TableAgentHosts hosts;
    LiveAgentSessions live{hosts, [] { return kOwnRoot; }, [this] { return now; }};
};

TEST_F(LiveAgentSessionsTest, AHookEventAndALogLineOfOneSessionAreOneSession)
{
    EXPECT_TRUE(live.current().isEmpty());
    hook(QStringLiteral("UserPromptSubmit"), QStringLiteral("s1"), kShop);
    log(QStringLiteral("user"), QStringLiteral("s1"), kShop, QStringLiteral("почини тесты"));

    QList<LiveAgentSession> sessions = live.current();
    ASSERT_EQ(sessions.size(), 1);
    EXPECT_EQ(sessions[0].id, logPath(QStringLiteral("s1")));
    EXPECT_EQ(sessions[0].agent, QStringLiteral("claude"));
    EXPECT_EQ(sessions[0].project, QStringLiteral("shop"));
    EXPECT_EQ(sessions[0].cwd, kShop);
    EXPECT_EQ(sessions[0].hostPid, kTerminal);
    EXPECT_EQ(sessions[0].activity, AgentActivity::working);
    EXPECT_EQ(sessions[0].hookKey, QStringLiteral("claude:s1"));
    EXPECT_EQ(sessions[0].journalID, logPath(QStringLiteral("s1")));
    EXPECT_EQ(sessions[0].updatedAt, now);
    EXPECT_EQ(live.sessions(), sessions);

    // The log's finished turn gives the answer while the hook has none; the hook still says the
    // turn runs, and the hook's word stands.
    log(QStringLiteral("assistant"), QStringLiteral("s1"), kShop,
        QStringLiteral("Тесты зелёные.\nПодробности"), true);
    flushTurns();
    sessions = live.current();
    ASSERT_EQ(sessions.size(), 1);
    EXPECT_EQ(sessions[0].activity, AgentActivity::working);
    EXPECT_EQ(sessions[0].last, QStringLiteral("Тесты зелёные.\nПодробности"));
    EXPECT_EQ(sessions[0].lastText, QStringLiteral("Тесты зелёные."));

    // The hook's own answer wins once it comes.
    hook(QStringLiteral("Stop"), QStringLiteral("s1"), kShop,
         QStringLiteral(R"("last_assistant_message":"Готово")"));
    sessions = live.current();
    ASSERT_EQ(sessions.size(), 1);
    EXPECT_EQ(sessions[0].activity, AgentActivity::idle);
    EXPECT_EQ(sessions[0].last, QStringLiteral("Готово"));
}

TEST_F(LiveAgentSessionsTest, ActivityFollowsTheHooksAndTheLogs)
{
    const QString secret = QStringLiteral("ghp_abcdefghijklmnopqrstuvwxyz12");
    struct Step
    {
        const char* what;
        std::function<void(LiveAgentSessionsTest&)> act;
        AgentActivity activity;
        std::optional<QString> attention;
        QString lastText;
    };
    const QList<Step> steps{
        {"a prompt starts a turn",
         [](auto& t) { t.hook(QStringLiteral("UserPromptSubmit"), QStringLiteral("s1"), kShop); },
         AgentActivity::working, std::nullopt, QString()},
        {"a permission request inside the turn waits for the user",
         [](auto& t) {
             t.hook(QStringLiteral("Notification"), QStringLiteral("s1"), kShop,
                    QStringLiteral(R"("message":"Claude needs your permission to use Bash")"));
         },
         AgentActivity::waitingForUser, QStringLiteral("Claude needs your permission to use Bash"),
         QStringLiteral("Claude needs your permission to use Bash")},
        {"the end of the turn leaves it idle, its answer's first line masked",
         [&secret](auto& t) {
             t.hook(QStringLiteral("Stop"), QStringLiteral("s1"), kShop,
                    QStringLiteral(R"("last_assistant_message":"\n  \nКлюч %1 готов\nещё")").arg(secret));
         },
         AgentActivity::idle, std::nullopt, SecretMasker::mask(QStringLiteral("Ключ %1 готов").arg(secret))},
        {"the next prompt works again",
         [](auto& t) { t.hook(QStringLiteral("UserPromptSubmit"), QStringLiteral("s1"), kShop); },
         AgentActivity::working, std::nullopt,
         SecretMasker::mask(QStringLiteral("Ключ %1 готов").arg(secret))},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act(*this);
        const QList<LiveAgentSession> sessions = live.current();
        ASSERT_EQ(sessions.size(), 1);
        EXPECT_EQ(sessions[0].activity, step.activity);
        EXPECT_EQ(sessions[0].attention, step.attention);
        EXPECT_EQ(sessions[0].lastText, step.lastText);
    }

    // An agent without hooks: its log alone tells that it works, then that it waits for the user.
    hosts.agents.insert(kApi, kTerminal);
    log(QStringLiteral("user"), QStringLiteral("a1"), kApi, QStringLiteral("собери"));
    const auto api = [this] {
        const QList<LiveAgentSession> sessions = live.current();
        const auto found = std::find_if(sessions.cbegin(), sessions.cend(), [](const LiveAgentSession& s) {
            return s.project == QStringLiteral("api");
        });
        return found == sessions.cend() ? LiveAgentSession{} : *found;
    };
    EXPECT_EQ(api().activity, AgentActivity::working);
    EXPECT_FALSE(api().hookKey);
    log(QStringLiteral("assistant"), QStringLiteral("a1"), kApi, QStringLiteral("Собрал"), true);
    flushTurns();
    EXPECT_EQ(api().activity, AgentActivity::waitingForUser);
    EXPECT_EQ(api().attention, QStringLiteral("ждёт ответа"));
    EXPECT_EQ(api().lastText, QStringLiteral("Собрал"));
    EXPECT_EQ(AgentActivities::rawValue(AgentActivity::waitingForUser), QStringLiteral("waiting"));
    EXPECT_EQ(AgentActivities::rawValue(AgentActivity::working), QStringLiteral("working"));
    EXPECT_EQ(AgentActivities::rawValue(AgentActivity::idle), QStringLiteral("idle"));
}

TEST_F(LiveAgentSessionsTest, AnEndedSessionOrAQuitAgentLeavesTheList)
{
    hook(QStringLiteral("SessionStart"), QStringLiteral("s1"), kShop);
    live.record(QStringLiteral("claude"),
                hookJson(QStringLiteral("Stop"), QStringLiteral("own"), kOwnRoot + "/agent"), kAgentProcess);
    ASSERT_EQ(live.current().size(), 1);
    hook(QStringLiteral("SessionEnd"), QStringLiteral("s1"), kShop);
    EXPECT_TRUE(live.current().isEmpty());
    // Started again, then its terminal closes without a word from the agent.
    hook(QStringLiteral("UserPromptSubmit"), QStringLiteral("s1"), kShop);
    ASSERT_EQ(live.current().size(), 1);
    hosts.agents.clear();
    hosts.apps.remove(kTerminal);
    EXPECT_TRUE(live.current().isEmpty());
    EXPECT_TRUE(live.sessions().isEmpty());
}

TEST_F(LiveAgentSessionsTest, WhileFollowedEveryChangeIsPublishedOnItsOwn)
{
    QSignalSpy published(&live, &LiveAgentSessions::sessionsChanged);
    // Not followed: the records are kept, nothing is published until someone looks.
    hook(QStringLiteral("UserPromptSubmit"), QStringLiteral("s1"), kShop);
    QCoreApplication::processEvents();
    EXPECT_TRUE(live.sessions().isEmpty());
    EXPECT_EQ(published.size(), 0);

    // Followed: the list is published at once, and each later change once it has settled.
    live.follow(true);
    ASSERT_EQ(live.sessions().size(), 1);
    EXPECT_TRUE(live.newestWorking());
    hosts.agents.insert(kApi, kTerminal);
    log(QStringLiteral("user"), QStringLiteral("a1"), kApi, QStringLiteral("собери"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return live.sessions().size() == 2; }, 30000));
    hook(QStringLiteral("Stop"), QStringLiteral("s1"), kShop);
    ASSERT_TRUE(QTest::qWaitFor([&] { return live.sessions()[0].activity == AgentActivity::idle; }, 30000));
    // The newest session is the one that stopped; then the log's agent is asked again and is the
    // newest, working, until it has answered.
    EXPECT_FALSE(live.newestWorking());
    log(QStringLiteral("user"), QStringLiteral("a1"), kApi, QStringLiteral("и тесты"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return live.newestWorking(); }, 30000));
    log(QStringLiteral("assistant"), QStringLiteral("a1"), kApi, QStringLiteral("Собрал"), true);
    flushTurns();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !live.newestWorking(); }, 30000));

    // Not followed any more: changes wait for the next look.
    live.follow(false);
    const qsizetype before = published.size();
    hook(QStringLiteral("SessionEnd"), QStringLiteral("s1"), kShop);
    QCoreApplication::processEvents();
    EXPECT_EQ(live.sessions().size(), 2);
    EXPECT_EQ(live.current().size(), 1);
    EXPECT_EQ(published.size(), before + 1);
}

} // namespace

} // namespace LiveAgentSessionsSuite
