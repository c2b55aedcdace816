/*
 * Checks that islandSessions() turns AgentSession values into IslandSession values in the order
 * given, with working and waiting flags, last text and project name carried along.
 */
#include "App/AgentIslandAssembly.h"
#include "Features/AgentIsland/IslandContext.h"
#include "Services/CodingAgents/Sessions/AgentSession.h"

#include <gtest/gtest.h>

TEST(AgentIslandSessions, TheIslandShowsTheLiveSessionsWithTheirStatesInOrder)
{
    AgentSession shop;
    shop.id = QStringLiteral("/logs/b.jsonl");
    shop.cwd = QStringLiteral("/w/shop/");
    shop.isWorking = true;
    shop.lastText = QStringLiteral("правлю тесты");
    AgentSession nameless;
    nameless.id = QStringLiteral("/logs/a.jsonl");
    nameless.waitingForUser = true;

    const QList<IslandSession> sessions = AgentIslandAssembly::islandSessions({shop, nameless});
    ASSERT_EQ(sessions.size(), 2);
    EXPECT_EQ(sessions[0],
              (IslandSession{QStringLiteral("/logs/b.jsonl"), QStringLiteral("/w/shop/"),
                             QStringLiteral("shop"), true, false, QStringLiteral("правлю тесты")}));
    // The first project name is the last folder of the cwd, "/w/shop/" giving "shop" despite the
    // trailing slash. With no cwd there is no folder to take, so "Claude" stands in.
    EXPECT_EQ(sessions[1].project, QStringLiteral("Claude"));
    EXPECT_TRUE(sessions[1].waitingForUser);
    EXPECT_FALSE(sessions[1].cwd.has_value());
}
