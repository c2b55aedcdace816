/*
 * Drives ServerStatusMonitor against the /api/health route of a test server and asserts the
 * status, signals, log lines and request counts that follow. The fixture gives each test a fresh
 * monitor with fake network-path and wake sources, which tests trigger through raw pointers. Tests
 * script the route first, then either run check(), which blocks until one check ends, or start the
 * monitor and wait for requests to arrive. The server outlives each test, so SetUp clears its
 * recorded requests and restores a 200 answer.
 */
#include "Services/Network/ServerStatusMonitor.h"

#include "ApiTestServer.h"
#include "FakeNetworkPathSource.h"
#include "FakeWakeSource.h"
#include "LogCapture.h"

#include <QCoroTask>
#include <QNetworkAccessManager>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using Status = ServerStatusMonitor::Status;

const QString kHealth = QStringLiteral("/api/health");
constexpr int kShortTimeoutMs = 400;

class ServerStatusMonitorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        server().clearRequests();
        answer(200);
        auto path = std::make_unique<FakeNetworkPathSource>();
        auto wake = std::make_unique<FakeWakeSource>();
        // The raw pointers must be taken before the moves below, which leave both unique_ptrs
        // null.
        m_path = path.get();
        m_wake = wake.get();
        m_monitor = std::make_unique<ServerStatusMonitor>(RestClient(m_network, ApiTestServer::baseUrl()),
                                                          std::move(path), std::move(wake), kShortTimeoutMs);
    }

    static TestServer& server() { return ApiTestServer::instance(); }
    static void answer(int status) { server().respondJson("GET", kHealth, status, QByteArray("{}")); }

    Status check()
    {
        QCoro::waitFor(m_monitor->checkNow());
        return m_monitor->status();
    }

    // Declared before m_monitor, so it is destroyed after the monitor whose RestClient was built
    // on it.
    QNetworkAccessManager m_network;
    FakeNetworkPathSource* m_path = nullptr;
    FakeWakeSource* m_wake = nullptr;
    std::unique_ptr<ServerStatusMonitor> m_monitor;
};

TEST_F(ServerStatusMonitorTest, TheServerCountsAsDownAfterTheSecondFailureInARowAndUpAfterOneSuccess)
{
    LogCapture log("kestro.ServerStatus");
    struct Step
    {
        int status;
        Status expected;
    };
    // The 304 already counts as a first failure: the status stays ok, but the 404 right after it
    // is the second in a row and brings the server down. 299 is still a success.
    const QList<Step> steps{{200, Status::ok},         {503, Status::ok}, {503, Status::serverDown},
                            {503, Status::serverDown}, {200, Status::ok}, {304, Status::ok},
                            {404, Status::serverDown}, {299, Status::ok}, {200, Status::ok}};
    for (const Step& step : steps) {
        answer(step.status);
        EXPECT_EQ(check(), step.expected) << step.status;
    }

    // Only a change of state is logged, so nine checks give four messages; the first and third 503
    // add none.
    EXPECT_EQ(log.messages(), (QList<QString>{QStringLiteral("server unreachable: HTTP 503"),
                                              QStringLiteral("server reachable again"),
                                              QStringLiteral("server unreachable: HTTP 404"),
                                              QStringLiteral("server reachable again")}));
    const auto request = server().lastRequest(kHealth);
    EXPECT_TRUE(request->header("authorization").isEmpty());
    EXPECT_EQ(request->method, QByteArray("GET"));
}

TEST_F(ServerStatusMonitorTest, AnAnswerThatTakesTooLongIsAFailure)
{
    // The answer comes after 4000 ms against a 400 ms timeout, so each check times out first.
    server().route("GET", kHealth, [](const RecordedRequest&) {
        return ScriptedResponse::raw(200, "{}").withDelay(kShortTimeoutMs * 10);
    });

    EXPECT_EQ(check(), Status::ok);
    EXPECT_EQ(check(), Status::serverDown);

    answer(200);
    EXPECT_EQ(check(), Status::ok);
}

TEST_F(ServerStatusMonitorTest, WithoutAUsableNetworkTheMachineCountsAsOfflineAtOnce)
{
    server().route("GET", kHealth, [](const RecordedRequest&) { return ScriptedResponse::dropped(); });
    m_path->report(false);

    EXPECT_EQ(check(), Status::noInternet);

    m_path->report(true);
    // The failure seen while offline is not carried over: two new failures are needed before the
    // status becomes serverDown.
    EXPECT_EQ(check(), Status::noInternet) << "one failure after being offline changes nothing";
    EXPECT_EQ(check(), Status::serverDown);
    m_path->report(false);
    EXPECT_EQ(check(), Status::noInternet);
    // The path still reports no network here, yet an answer from the server outweighs it.
    answer(200);
    EXPECT_EQ(check(), Status::ok);
}

TEST_F(ServerStatusMonitorTest, ACheckDuringARunningCheckIsDropped)
{
    server().route("GET", kHealth,
                   [](const RecordedRequest&) { return ScriptedResponse::raw(200, "{}").withDelay(200); });
    QSignalSpy checking(m_monitor.get(), &ServerStatusMonitor::isCheckingChanged);

    auto first = m_monitor->checkNow();
    EXPECT_TRUE(m_monitor->isChecking());
    // This call returns while the first check still waits for its 200 ms answer, hence
    // isChecking() stays true.
    QCoro::waitFor(m_monitor->checkNow());
    EXPECT_TRUE(m_monitor->isChecking());
    QCoro::waitFor(first);

    EXPECT_FALSE(m_monitor->isChecking());
    EXPECT_EQ(server().requests(kHealth).size(), 1);
    ASSERT_EQ(checking.size(), 2);
    EXPECT_EQ(checking.at(0).at(0).toBool(), true);
    EXPECT_EQ(checking.at(1).at(0).toBool(), false);
}

TEST_F(ServerStatusMonitorTest, StartChecksAtOnceAndThenOnEveryNetworkChangeAndWake)
{
    m_monitor->start();
    m_monitor->start();
    // Waiting for the check to end matters as much as the count: a trigger during a running check
    // is dropped, and the next wait would then never see its request.
    ASSERT_TRUE(
        waitUntil([&] { return server().requests(kHealth).size() == 1 && !m_monitor->isChecking(); }));
    EXPECT_EQ(m_path->starts(), 1);
    EXPECT_EQ(m_wake->starts(), 1);

    m_path->report(true);
    ASSERT_TRUE(
        waitUntil([&] { return server().requests(kHealth).size() == 2 && !m_monitor->isChecking(); }));

    m_wake->wake();
    ASSERT_TRUE(
        waitUntil([&] { return server().requests(kHealth).size() == 3 && !m_monitor->isChecking(); }));
}

TEST_F(ServerStatusMonitorTest, ACheckBeforeStartWorksWithoutPolling)
{
    answer(500);

    EXPECT_EQ(check(), Status::ok);
    EXPECT_EQ(check(), Status::serverDown);
    EXPECT_EQ(server().requests(kHealth).size(), 2);
    EXPECT_EQ(m_path->starts(), 0);
}

} // namespace
