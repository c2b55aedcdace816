#include "App/AgentIslandAssembly.h"
#include "Features/AgentIsland/IslandContext.h"
#include "Services/CodingAgents/AgentSession.h"

#include <gtest/gtest.h>

namespace {

AgentSession loggedSession(const QString& log, const QString& cwd, bool working, bool waiting,
                           const QString& last)
{
    AgentSession session;
    session.id = log;
    session.cwd = cwd;
    session.isWorking = working;
    session.waitingForUser = waiting;
    session.lastText = last;
    return session;
}

} // namespace

TEST(AgentIslandSessions, LogsOfRunningAgentsFirstThenRunningAgentsWithoutALog)
{
    // Most recently updated first, as the watcher lists them.
    const QList<AgentSession> logged{
        loggedSession(QStringLiteral("/logs/b.jsonl"), QStringLiteral("/w/shop"), true, false,
                      QStringLiteral("правлю")),
        loggedSession(QStringLiteral("/logs/old.jsonl"), QStringLiteral("/w/gone"), false, false,
                      QStringLiteral("x")),
        loggedSession(QStringLiteral("/logs/a.jsonl"), QStringLiteral("/w/api"), false, true,
                      QStringLiteral("готово?")),
        loggedSession(QStringLiteral("/logs/c.jsonl"), QStringLiteral("/w/shop"), false, false,
                      QStringLiteral("старое")),
    };
    const QList<IslandSession> sessions = AgentIslandAssembly::liveSessions(
        logged, {QStringLiteral("/w/shop"), QStringLiteral("/w/grok-here"), QStringLiteral("/w/api")});

    ASSERT_EQ(sessions.size(), 3);
    EXPECT_EQ(sessions[0], (IslandSession{QStringLiteral("/logs/b.jsonl"), QStringLiteral("/w/shop"),
                                          QStringLiteral("shop"), true, false, QStringLiteral("правлю")}))
        << "the newest log of a folder stands for its agent";
    EXPECT_EQ(sessions[1].id, QStringLiteral("/logs/a.jsonl"));
    EXPECT_TRUE(sessions[1].waitingForUser);
    EXPECT_EQ(sessions[2], (IslandSession{QStringLiteral("/w/grok-here"), QStringLiteral("/w/grok-here"),
                                          QStringLiteral("grok-here"), false, false, QString()}))
        << "an agent without a log still shows";
    EXPECT_TRUE(AgentIslandAssembly::liveSessions(logged, {}).isEmpty()) << "no agent runs: nothing is live";
}
