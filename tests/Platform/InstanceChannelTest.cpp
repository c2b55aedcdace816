/*
 * Checks how a later instance of the application hands its URLs and activation requests to the
 * first one. A channel that claims the name receives them as signals, while a channel whose claim
 * fails can still send. The same rules are tested on a fake, where channels share one bus object,
 * and on D-Bus, where each channel has its own connection. Sending succeeds only while another
 * channel holds the claim, and destroying the holder frees the name.
 */
#include "Platform/Fake/FakeInstanceBus.h"
#include "Platform/Fake/FakeInstanceChannel.h"
#include "Platform/Linux/DBusInstanceChannel.h"

#include "QStringPrinter.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <future>
#include <memory>

namespace {

const QString kSignInUrl = QStringLiteral("kestro://oauth/callback?code=one-time&state=s");
const QString kMeetingUrl = QStringLiteral("kestro://meeting/shared/42");
// A ceiling, not a fixed delay: qWaitFor returns as soon as its condition holds.
constexpr int kChannelWaitMs = 20000;

TEST(FakeInstanceChannelTest, TwoChannelsOnOneBusBehaveLikeTwoProcesses)
{
    FakeInstanceBus bus;
    FakeInstanceChannel first(bus);
    FakeInstanceChannel second(bus);
    // The spies are attached before anything is sent, since a spy records only what is emitted
    // after it is made.
    QSignalSpy urls(&first, &InstanceChannel::urlForwarded);
    QSignalSpy activations(&first, &InstanceChannel::activationRequested);

    EXPECT_FALSE(second.forwardUrl(kSignInUrl)) << "nobody listens yet";
    ASSERT_TRUE(first.claim());
    EXPECT_FALSE(second.claim());
    EXPECT_TRUE(second.forwardUrl(kSignInUrl));
    EXPECT_TRUE(second.forwardUrl(kMeetingUrl));
    EXPECT_TRUE(second.requestActivation());

    // Two and not three: the URL sent before the claim was refused, not kept for later. No event
    // loop runs before this check, so the fake must deliver within the call itself.
    ASSERT_EQ(urls.count(), 2);
    EXPECT_EQ(urls.at(0).value(0).toString(), kSignInUrl);
    EXPECT_EQ(urls.at(1).value(0).toString(), kMeetingUrl);
    EXPECT_EQ(activations.count(), 1);
    EXPECT_FALSE(first.forwardUrl(kSignInUrl)) << "the first instance does not talk to itself";
}

TEST(FakeInstanceChannelTest, TheNameIsFreeAgainWhenTheFirstInstanceEnds)
{
    FakeInstanceBus bus;
    auto first = std::make_unique<FakeInstanceChannel>(bus);
    FakeInstanceChannel later(bus);
    ASSERT_TRUE(first->claim());

    first.reset();

    // Asked before the claim on purpose: once this channel holds the name, forwarding would be
    // false anyway and would prove nothing about the old holder.
    EXPECT_FALSE(later.forwardUrl(kSignInUrl));
    EXPECT_TRUE(later.claim());
}

// A session whose bus cannot be reached must not keep the application from starting: with nobody
// to ask, this process is the first instance.
TEST(DBusInstanceChannelWithoutBusTest, ClaimsTheFirstInstanceWhenThereIsNoBusToAsk)
{
    const QString name = QStringLiteral("kestro-test-no-bus");
    const QTemporaryDir runtime;
    {
        // The inner scope destroys the channel before its connection name is dropped below.
        DBusInstanceChannel channel(
            QStringLiteral("io.kestro.KestroTest.NoBus"),
            QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), name),
            runtime.filePath(QStringLiteral("kestro-instance")));
        EXPECT_TRUE(channel.claim());
        // Being first by default gives no one to send to, so forwarding still fails after a
        // successful claim.
        EXPECT_FALSE(channel.forwardUrl(kSignInUrl));
    }
    QDBusConnection::disconnectFromBus(name);
}

// Each channel gets its own bus connection, as two processes would; the name is unique to this
// test process so a running application is never disturbed.
class DBusInstanceChannelTest : public ::testing::Test
{
protected:
    // A skip here also skips the test body, but TearDown still runs and finds the list of
    // connections empty.
    void SetUp() override
    {
        if (!QDBusConnection::sessionBus().isConnected()) {
            GTEST_SKIP() << "no D-Bus session bus";
        }
    }

    void TearDown() override
    {
        // The channels are locals of the test bodies, so they are gone before their connections
        // are closed here.
        for (const QString& name : m_connections) {
            QDBusConnection::disconnectFromBus(name);
        }
    }

    // Qt keeps connections by name and returns the existing one for a repeated name, so two
    // channels need different names to be separate peers on the bus.
    QDBusConnection connect(const QString& name)
    {
        m_connections << name;
        return QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
    }

    // A record of the test's own: the test session's may be held by an end-to-end suite's instance.
    QString record() const { return m_runtime.filePath(QStringLiteral("kestro-instance")); }

    QTemporaryDir m_runtime;

    // The "p" is needed because a part of a D-Bus service name may not begin with a digit: process
    // 4242 gives "io.kestro.KestroTest.p4242".
    const QString m_service =
        QStringLiteral("io.kestro.KestroTest.p%1").arg(QCoreApplication::applicationPid());
    QStringList m_connections;
};

TEST_F(DBusInstanceChannelTest, TheFirstInstanceReceivesWhatALaterOneSendsInOrder)
{
    DBusInstanceChannel first(m_service, connect(QStringLiteral("kestro-first")), record());
    QSignalSpy urls(&first, &InstanceChannel::urlForwarded);
    QSignalSpy activations(&first, &InstanceChannel::activationRequested);
    ASSERT_TRUE(first.claim());

    // The later side makes blocking calls, so it runs on its own thread, as it would in its own
    // process, while this thread's event loop serves the first instance.
    const QDBusConnection laterConnection = connect(QStringLiteral("kestro-later"));
    auto later = std::async(std::launch::async, [&] {
        DBusInstanceChannel channel(m_service, laterConnection, record());
        // A braced list is evaluated from left to right, so the claim, the two URLs and the
        // activation go out in exactly this order.
        return std::vector<bool>{channel.claim(), channel.forwardUrl(kSignInUrl),
                                 channel.forwardUrl(kMeetingUrl), channel.requestActivation()};
    });
    // The activation is sent last, so its arrival means the URLs should already be here. Calling
    // get() first would stop this thread's event loop while the other side waits for its answers.
    ASSERT_TRUE(QTest::qWaitFor([&] { return activations.count() == 1; }, kChannelWaitMs));

    EXPECT_EQ(later.get(), (std::vector<bool>{false, true, true, true}));
    ASSERT_EQ(urls.count(), 2);
    EXPECT_EQ(urls.at(0).value(0).toString(), kSignInUrl);
    EXPECT_EQ(urls.at(1).value(0).toString(), kMeetingUrl);
}

TEST_F(DBusInstanceChannelTest, WithoutAFirstInstanceNothingIsDelivered)
{
    DBusInstanceChannel alone(m_service, connect(QStringLiteral("kestro-alone")), record());

    // This channel has not claimed the name, and neither has any other, so both calls must report
    // failure.
    EXPECT_FALSE(alone.forwardUrl(kSignInUrl));
    EXPECT_FALSE(alone.requestActivation());
}

TEST_F(DBusInstanceChannelTest, TheNameIsFreeAgainWhenTheFirstInstanceEnds)
{
    auto first =
        std::make_unique<DBusInstanceChannel>(m_service, connect(QStringLiteral("kestro-first")), record());
    DBusInstanceChannel later(m_service, connect(QStringLiteral("kestro-later")), record());
    ASSERT_TRUE(first->claim());
    // The refused claim shows that the name was really held, so the later success can only come
    // from the first channel's end. It also shows that a refusal does not bar the same channel
    // from claiming again.
    ASSERT_FALSE(later.claim());

    first.reset();

    EXPECT_TRUE(later.claim());
}

} // namespace
