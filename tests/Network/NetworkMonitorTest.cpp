#include "Services/Network/NetworkMonitor.h"

#include "Services/Network/QtNetworkPathSource.h"

#include "FakeNetworkPathSource.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(NetworkMonitorTest, CountsItselfConnectedUntilAReportSaysOtherwise)
{
    auto source = std::make_unique<FakeNetworkPathSource>();
    FakeNetworkPathSource* path = source.get();
    NetworkMonitor monitor(std::move(source));
    QSignalSpy changes(&monitor, &NetworkReachabilityObserving::isConnectedChanged);

    EXPECT_TRUE(monitor.isConnected());
    EXPECT_EQ(path->starts(), 1);

    path->report(false);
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

    ASSERT_TRUE(QTest::qWaitFor([&] { return changes.size() == 2; }, 5000));
    EXPECT_EQ(changes.at(0).at(0).toBool(), true);
    EXPECT_EQ(changes.at(1).at(0).toBool(), true);
}

TEST(NetworkMonitorTest, PreviewHostModeWatchesNothingAndStaysConnected)
{
    NetworkMonitor monitor(true);

    EXPECT_FALSE(monitor.isMonitoring());
    EXPECT_TRUE(monitor.isConnected());
}

TEST(NetworkMonitorTest, AReportHandedOverAfterReleaseReachesNobody)
{
    QObject observer;
    int notifications = 0;
    auto source = std::make_unique<FakeNetworkPathSource>();
    FakeNetworkPathSource* path = source.get();
    auto monitor = std::make_unique<NetworkMonitor>(std::move(source));
    QObject::connect(monitor.get(), &NetworkReachabilityObserving::isConnectedChanged, &observer,
                     [&notifications] { ++notifications; });

    path->report(false);
    monitor.reset();
    QCoreApplication::sendPostedEvents();

    EXPECT_EQ(notifications, 0);
}

TEST(QtNetworkPathSourceTest, OnlyNoNetworkOrLinkLocalOnlyIsUnusable)
{
    using Reachability = QNetworkInformation::Reachability;
    const QList<std::pair<Reachability, bool>> cases{{Reachability::Unknown, true},
                                                     {Reachability::Disconnected, false},
                                                     {Reachability::Local, false},
                                                     {Reachability::Site, true},
                                                     {Reachability::Online, true}};
    for (const auto& [reachability, usable] : cases) {
        EXPECT_EQ(QtNetworkPathSource::isUsable(reachability), usable) << int(reachability);
    }
}

} // namespace
