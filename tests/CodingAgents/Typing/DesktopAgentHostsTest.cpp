#include "AgentDesktopFixture.h"

#include "Core/Base/UtcZone.h"
#include "Platform/DesktopEntryIndex.h"
#include "Services/CodingAgents/Sessions/AgentLogSessions.h"
#include "Services/CodingAgents/Sessions/LiveAgentSessions.h"
#include "Services/CodingAgents/Typing/DesktopAgentHosts.h"

#include <QFileInfo>

#include <gtest/gtest.h>

// The live agent sessions over the agents' hosts as the sender finds them on a desktop written by
// hand: one look at the desktop serves every session of a lookup.
namespace DesktopAgentHostsSuite {

namespace {

const QString kOwnRoot = QStringLiteral("/home/user/.local/share/Kestro");
const QString kApi = QStringLiteral("/home/user/api");
const QString kWeb = QStringLiteral("/home/user/web");
const QString kShop = QStringLiteral("/home/user/shop");
constexpr qint32 kTerminal = 100;
constexpr qint32 kEditor = 200;

class TableLogSessions : public AgentLogSessions
{
public:
    QList<AgentSession> sessions;

    QList<AgentSession> recentSessions() const override { return sessions; }
    const AgentSession* session(const QString& id) const override
    {
        for (const AgentSession& candidate : sessions) {
            if (candidate.id == id) {
                return &candidate;
            }
        }
        return nullptr;
    }
};

// A terminal of two windows in one process, an agent working in each (api and web), and an editor
// whose agent works in the shop.
class DesktopAgentHostsTest : public ::testing::Test, protected AgentDesktopFixture
{
protected:
    void SetUp() override
    {
        addAgentHost(kTerminal, QStringLiteral("XTerm"), QStringLiteral("claude — api"), 110, kApi, 11);
        addShell(120, kTerminal, kWeb, 130);
        processes.add({{130, 120, QStringLiteral("claude")}, QStringList{QStringLiteral("claude")}, kWeb});
        runInFront(130, 120);
        desktop.desktopWindows.append(
            {12, kTerminal, QStringLiteral("claude — web"), QStringLiteral("XTerm"), false});
        addAgentHost(kEditor, QStringLiteral("Code"), QStringLiteral("shop — Code"), 210, kShop, 21);
    }

    QDateTime now = QDateTime::fromSecsSinceEpoch(1'800'000'000, utcZone());
    DesktopEntryIndex entries = DesktopEntryIndex::load(QStringList{});
    DesktopAgentHosts hosts{sender, entries};
    TableLogSessions logs;
};

TEST_F(DesktopAgentHostsTest, OneLookupReadsTheWindowListOnceForAllItsSessions)
{
    struct Case
    {
        const char* name;
        // The hook sessions: folder and agent process.
        QList<std::pair<QString, qint32>> hooks;
        // The folders of sessions known only from their logs.
        QStringList logged;
        // Each session's project with the application that hosts it, in the order listed.
        QList<std::pair<QString, qint32>> found;
    };
    const QList<Case> cases = {
        {"one session in a terminal", {{kApi, 110}}, {}, {{"api", kTerminal}}},
        {"two sessions in two windows of one terminal",
         {{kApi, 110}, {kWeb, 130}},
         {},
         {{"web", kTerminal}, {"api", kTerminal}}},
        {"hook sessions in the terminal and a logged one in the editor",
         {{kApi, 110}, {kWeb, 130}},
         {kShop},
         {{"web", kTerminal}, {"api", kTerminal}, {"shop", kEditor}}},
        {"a logged session alone", {}, {kShop}, {{"shop", kEditor}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LiveAgentSessions fresh{hosts, [] { return kOwnRoot; }, [this] { return now; }};
        fresh.setLogSessions(&logs);
        logs.sessions.clear();
        for (const auto& [cwd, agent] : c.hooks) {
            now = now.addSecs(1);
            fresh.record(
                QStringLiteral("claude"),
                QStringLiteral(R"({"hook_event_name":"UserPromptSubmit","session_id":"%1","cwd":"%2"})")
                    .arg(QFileInfo(cwd).fileName(), cwd),
                agent);
        }
        for (const QString& cwd : c.logged) {
            logs.sessions.append(AgentSession{.id = cwd + QStringLiteral("/log.jsonl"),
                                              .sessionID = QStringLiteral("log"),
                                              .cwd = cwd,
                                              .updatedAt = now});
        }

        desktop.windowReads = 0;
        const QList<LiveAgentSession> sessions = fresh.current();
        EXPECT_EQ(desktop.windowReads, 1);
        QList<std::pair<QString, qint32>> found;
        for (const LiveAgentSession& session : sessions) {
            found.append({session.project, session.hostPid.value_or(0)});
        }
        EXPECT_EQ(found, c.found);
    }
}

} // namespace

} // namespace DesktopAgentHostsSuite
