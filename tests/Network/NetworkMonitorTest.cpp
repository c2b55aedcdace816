/*
 * Checks how NetworkMonitor turns the reports of a path source into a published connected state,
 * and when a recheck or a local server overrules a report. Most tests give the monitor a
 * FakeNetworkPathSource and keep a raw pointer to it, so they can push reports once ownership has
 * moved. Reports reach observers through the event loop, so the tests wait on a spy before they
 * read the state. The last two tests look at QtNetworkPathSource by itself.
 */
#include "Services/Network/NetworkMonitor.h"

#include "Services/Network/QtNetworkPathSource.h"

#include "FakeNetworkPathSource.h"
#include "FreshProcess.h"

#include "TestServer.h"

#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(NetworkMonitorTest, CountsItselfConnectedUntilAReportSaysOtherwise)
{
    auto source = std::make_unique<FakeNetworkPathSource>();
    // Taken before the move, as the unique_ptr is empty afterwards. The pointer is good only while
    // the monitor that received the source lives.
    FakeNetworkPathSource* path = source.get();
    NetworkMonitor monitor(std::move(source));
    QSignalSpy changes(&monitor, &NetworkReachabilityObserving::isConnectedChanged);

    EXPECT_TRUE(monitor.isConnected());
    // Constructing the monitor is enough to start the source, and it does so once.
    EXPECT_EQ(path->starts(), 1);

    path->report(false);
    // wait() sees only signals emitted after it begins, so this passes because the change is
    // published after report() has returned.
    ASSERT_TRUE(changes.wait(5000));
    EXPECT_FALSE(monitor.isConnected());

    path->report(true);
    ASSERT_TRUE(changes.wait(5000));
    EXPECT_TRUE(monitor.isConnected());
}

TEST(NetworkMonitorTest, EveryReportIsPublishedEvenWhenNothingChanged)
{
    auto source = std::make_unique<FakeNetworkPathSource>();
    FakeNetworkPathSource* path = source.get();
    NetworkMonitor monitor(std::move(source));
    QSignalSpy changes(&monitor, &NetworkReachabilityObserving::isConnectedChanged);

    path->report(true);
    path->report(true);

    // Waits for the count, since wait() would return after the first signal and could leave the
    // second undelivered.
    ASSERT_TRUE(QTest::qWaitFor([&] { return changes.size() == 2; }, 5000));
    EXPECT_EQ(changes.at(0).at(0).toBool(), true);
    EXPECT_EQ(changes.at(1).at(0).toBool(), true);
}

TEST(NetworkMonitorTest, PreviewHostModeWatchesNothingAndStaysConnected)
{
    // This constructor takes no path source, so there is nothing that could report the network
    // down.
    NetworkMonitor monitor(true);

    EXPECT_FALSE(monitor.isMonitoring());
    EXPECT_TRUE(monitor.isConnected());
}

TEST(NetworkMonitorTest, AReportHandedOverAfterReleaseReachesNobody)
{
    // Context object of the connection. It outlives the monitor, so the silence checked below
    // cannot come from a vanished receiver.
    QObject observer;
    int notifications = 0;
    auto source = std::make_unique<FakeNetworkPathSource>();
    FakeNetworkPathSource* path = source.get();
    auto monitor = std::make_unique<NetworkMonitor>(std::move(source));
    QObject::connect(monitor.get(), &NetworkReachabilityObserving::isConnectedChanged, &observer,
                     [&notifications] { ++notifications; });

    path->report(false);
    // The order is the point: the report is still pending when the monitor goes, and
    // sendPostedEvents() then delivers what is left. Without that call the count would be zero
    // merely because no event had run.
    monitor.reset();
    QCoreApplication::sendPostedEvents();

    EXPECT_EQ(notifications, 0);
}

// A back end that never sees the network come up (glib without NetworkManager): while the path
// counts as unusable the server is asked again, and its first answer, whatever its status, brings
// the network back; a request that reaches no server leaves it down.
TEST(NetworkMonitorTest, AnUnusablePathIsCheckedAgainstTheServerUntilItAnswers)
{
    QNetworkAccessManager network;
    // A listener that hangs up on every connection: no server answers there.
    QTcpServer hangUp;
    ASSERT_TRUE(hangUp.listen(QHostAddress::LocalHost));
    int hungUp = 0;
    QObject::connect(&hangUp, &QTcpServer::newConnection, [&] {
        // One signal may stand for several waiting connections, so the queue is emptied each time.
        while (QTcpSocket* socket = hangUp.nextPendingConnection()) {
            socket->abort();
            socket->deleteLater();
            ++hungUp;
        }
    });
    TestServer server;
    ASSERT_TRUE(server.start());

    for (const bool answers : {false, true}) {
        SCOPED_TRACE(answers ? "the server answers" : "nothing answers");
        // Both bases are loopback addresses with a live listener; what differs is whether an HTTP
        // answer comes back.
        const QString base =
            answers ? server.httpBaseUrl() : QStringLiteral("http://127.0.0.1:%1").arg(hangUp.serverPort());
        auto source = std::make_unique<FakeNetworkPathSource>();
        FakeNetworkPathSource* path = source.get();
        // Recheck is filled in by hand here. against() would mark these loopback addresses as a
        // server on this machine, and the monitor would then stay connected after a report of
        // false.
        NetworkMonitor monitor(std::move(source),
                               NetworkMonitor::Recheck{RestClient(network, base), false, 50});

        QSignalSpy changes(&monitor, &NetworkReachabilityObserving::isConnectedChanged);
        path->report(false);
        ASSERT_TRUE(changes.wait(5000));
        // Reads the first change, not the current state: with an answering server the monitor may
        // soon be connected again.
        ASSERT_FALSE(changes.first().first().toBool());
        if (answers) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return monitor.isConnected(); }, 10000));
            ASSERT_FALSE(server.requests().isEmpty());
            EXPECT_EQ(server.requests().last().path, QStringLiteral("/api/health"));
        } else {
            // Asked again and again, and still down.
            ASSERT_TRUE(QTest::qWaitFor([&] { return hungUp >= 3; }, 10000));
            EXPECT_FALSE(monitor.isConnected());
        }
    }
}

// A server on this machine needs no network: the sign-in against it is never blocked.
TEST(NetworkMonitorTest, AServerOnThisMachineNeverCountsAsOffline)
{
    QNetworkAccessManager network;
    for (const auto& [address, onThisMachine] :
         {std::pair{"http://127.0.0.1:8080", true}, std::pair{"http://localhost:8080", true},
          std::pair{"http://[::1]:8080", true}, std::pair{"https://api.kestro.io", false}}) {
        SCOPED_TRACE(address);
        EXPECT_EQ(NetworkMonitor::against(RestClient(network, QLatin1String(address))).serverOnThisMachine,
                  onThisMachine);
    }
    auto source = std::make_unique<FakeNetworkPathSource>();
    FakeNetworkPathSource* path = source.get();
    // The report still produces a change signal, but the value stays true. Nothing has to answer
    // at this address, since being on this machine decides it.
    NetworkMonitor monitor(std::move(source),
                           NetworkMonitor::against(RestClient(network, "http://127.0.0.1:9")));
    QSignalSpy changes(&monitor, &NetworkReachabilityObserving::isConnectedChanged);

    path->report(false);
    ASSERT_TRUE(changes.wait(5000));
    EXPECT_TRUE(monitor.isConnected());
}

TEST(QtNetworkPathSourceTest, OnlyNoNetworkOrLinkLocalOnlyIsUnusable)
{
    using Reachability = QNetworkInformation::Reachability;
    // Unknown counts as usable, so a backend that cannot tell does not take the application
    // offline.
    const QList<std::pair<Reachability, bool>> cases{{Reachability::Unknown, true},
                                                     {Reachability::Disconnected, false},
                                                     {Reachability::Local, false},
                                                     {Reachability::Site, true},
                                                     {Reachability::Online, true}};
    for (const auto& [reachability, usable] : cases) {
        EXPECT_EQ(QtNetworkPathSource::isUsable(reachability), usable) << int(reachability);
    }
}

// A source told to wait loads no backend when started, only once asked as well; then it watches
// through the backend this machine offers. In a process of its own: the backend, once loaded by
// any test before it, stays for the process.
TEST(QtNetworkPathSourceTest, ABackendAskedForLaterLoadsOnlyOnceAsked)
{
    // The parent process only launches this same test again in a child and passes on its result
    // with its output; the steps below run in the child.
    if (!FreshProcess::isChild()) {
        const FreshProcess::Outcome outcome = FreshProcess::runCurrentTest();
        EXPECT_TRUE(outcome.passed) << outcome.output.toStdString();
        return;
    }
    // Precondition of the test: no backend has been loaded in this process yet.
    ASSERT_EQ(QNetworkInformation::instance(), nullptr);
    QtNetworkPathSource source(QtNetworkPathSource::Backend::whenAsked);
    source.start();
    EXPECT_EQ(QNetworkInformation::instance(), nullptr);
    // Until a backend is there to say otherwise, the source counts the path as usable.
    EXPECT_TRUE(source.isSatisfied());
    source.loadBackend();
    // Compares two booleans so that the test also holds on a machine without a backend: the list
    // is then empty, false is expected, and the instance must still be null.
    EXPECT_EQ(QNetworkInformation::instance() != nullptr,
              !QNetworkInformation::availableBackends().isEmpty());
}

} // namespace
