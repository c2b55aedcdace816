/*
 * Plays several launches of the application inside one process, with their channels joined by a
 * shared FakeInstanceBus. The launch that calls willFinishLaunching() first becomes the first
 * instance, and a later one finds itself a duplicate. open() then either routes URLs through the
 * instance's own router or passes them over the bus, and its result tells whether the process
 * keeps running. What arrives is read from the notifications recorded per instance.
 */
#include "App/AppDelegate.h"
#include "App/AppURLRouter.h"
#include "Core/NotificationCenter.h"
#include "Platform/Fake/FakeInstanceBus.h"
#include "Platform/Fake/FakeInstanceChannel.h"
#include "Platform/UserDefaults.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// One process of the application as far as the delegate is concerned.
struct Instance
{
    // Members are built in the order of their declaration, so the channel, router and defaults
    // that the delegate is given exist before it does. Moving the delegate above them would hand
    // it objects not yet constructed.
    Instance(FakeInstanceBus& bus, const QString& settingsPath,
             const QString& scheme = QStringLiteral("kestro"))
        : channel(bus), router(center), defaults(settingsPath), delegate(channel, router, defaults, scheme)
    {
        center.connect(&center, &NotificationCenter::posted, &center,
                       [this](const NotificationCenter::Notification& n) { routed << n; });
    }

    NotificationCenter center;
    FakeInstanceChannel channel;
    AppURLRouter router;
    UserDefaults defaults;
    AppDelegate delegate;
    // Notifications posted in this instance's own center, which shows which of the two processes
    // acted on a URL.
    QList<NotificationCenter::Notification> routed;
};

class AppDelegateTest : public ::testing::Test
{
protected:
    // Both instances of a test get the same settings path, as two launches by one user would.
    QString settings() const { return dir.filePath(QStringLiteral("Kestro.conf")); }

    QTemporaryDir dir;
    // Common to the instances of one test and new for the next, so no claim carries over.
    FakeInstanceBus bus;
};

} // namespace

TEST_F(AppDelegateTest, SecondInstanceForwardsItsOwnSchemeUrlsInOrderAndQuits)
{
    Instance first(bus, settings());
    first.delegate.willFinishLaunching();
    ASSERT_FALSE(first.delegate.isDuplicate());

    Instance second(bus, settings());
    second.delegate.willFinishLaunching();
    ASSERT_TRUE(second.delegate.isDuplicate());

    // Of the three URLs the middle one has a foreign scheme and is dropped; the other two must
    // arrive in the order given.
    const bool keepRunning =
        second.delegate.open({QStringLiteral("kestro://oauth/callback?code=one"),
                              QStringLiteral("https://example.com/x"), QStringLiteral("kestro://m/token")});

    EXPECT_FALSE(keepRunning);
    // The duplicate must not handle the URLs itself as well, or one link would be acted on twice.
    EXPECT_TRUE(second.routed.isEmpty());
    ASSERT_EQ(first.routed.size(), 2);
    EXPECT_EQ(first.routed.at(0).name, QLatin1String(NotificationCenter::oauthCallback));
    EXPECT_EQ(first.routed.at(0).object.toUrl(), QUrl(QStringLiteral("kestro://oauth/callback?code=one")));
    EXPECT_EQ(first.routed.at(1).name, QLatin1String(NotificationCenter::openSharedMeeting));
}

// The first instance sees a forwarded URL as the second was given it: an upper-case host stays one.
TEST_F(AppDelegateTest, AForwardedUrlKeepsTheCaseOfItsHost)
{
    Instance first(bus, settings());
    first.delegate.willFinishLaunching();
    Instance second(bus, settings());
    second.delegate.willFinishLaunching();

    // The two URLs differ just in the case of the host. QUrl lower-cases hosts, so forwarding a
    // parsed URL would turn "M" into "m" and make both of them shared meetings.
    EXPECT_FALSE(second.delegate.open({QStringLiteral("kestro://M/abc"), QStringLiteral("kestro://m/abc")}));

    ASSERT_EQ(first.routed.size(), 2);
    EXPECT_EQ(first.routed.at(0).name, QLatin1String(NotificationCenter::oauthCallback));
    EXPECT_EQ(first.routed.at(1).name, QLatin1String(NotificationCenter::openSharedMeeting));
    EXPECT_EQ(first.routed.at(1).object.toString(), QStringLiteral("abc"));
}

TEST_F(AppDelegateTest, SecondInstanceWithOnlyForeignUrlsForwardsNothingAndQuits)
{
    Instance first(bus, settings());
    first.delegate.willFinishLaunching();
    Instance second(bus, settings());
    second.delegate.willFinishLaunching();

    // Having nothing to forward does not make the duplicate stay: it still returns false.
    EXPECT_FALSE(second.delegate.open({QStringLiteral("https://example.com")}));
    EXPECT_TRUE(first.routed.isEmpty());
}

TEST_F(AppDelegateTest, SecondInstanceWithoutUrlsRaisesTheFirstAndQuits)
{
    Instance first(bus, settings());
    first.delegate.willFinishLaunching();
    int raised = 0;
    QObject::connect(&first.delegate, &AppDelegate::mainWindowRequested, &first.delegate, [&] { ++raised; });
    Instance second(bus, settings());
    second.delegate.willFinishLaunching();

    EXPECT_FALSE(second.delegate.open({}));
    EXPECT_EQ(raised, 1);
}

TEST_F(AppDelegateTest, FirstInstanceRoutesItsOwnUrlsAndKeepsRunning)
{
    Instance first(bus, settings());
    first.delegate.willFinishLaunching();

    // The scheme filter applies to the first instance too, so the second URL is dropped though its
    // host and path match.
    EXPECT_TRUE(first.delegate.open(
        {QStringLiteral("kestro://oauth/callback?code=c"), QStringLiteral("other://oauth/callback?code=c")}));
    ASSERT_EQ(first.routed.size(), 1);
    EXPECT_EQ(first.routed.first().object.toUrl().scheme(), QStringLiteral("kestro"));
}

// A scheme configured with capitals still matches: URLs carry their scheme in lower case.
TEST_F(AppDelegateTest, TheConfiguredSchemeMatchesWhateverItsCase)
{
    Instance first(bus, settings(), QStringLiteral("Kestro"));
    first.delegate.willFinishLaunching();

    EXPECT_TRUE(first.delegate.open({QStringLiteral("Kestro://oauth/callback?code=c")}));
    EXPECT_EQ(first.routed.size(), 1);
}

TEST_F(AppDelegateTest, ForwardedTextIsCheckedAgainByTheFirstInstance)
{
    Instance first(bus, settings());
    first.delegate.willFinishLaunching();
    // A bare channel without a delegate skips the sender's scheme filter, so whatever is dropped
    // below was dropped by the receiving side.
    FakeInstanceChannel intruder(bus);
    // The claim fails because the first instance holds it, which makes this channel a forwarding
    // one.
    ASSERT_FALSE(intruder.claim());

    intruder.forwardUrl(QStringLiteral("https://evil.example/?code=x"));
    intruder.forwardUrl(QStringLiteral("not a url at all"));
    intruder.forwardUrl(QStringLiteral("kestro://oauth/callback?code=ok"));

    ASSERT_EQ(first.routed.size(), 1);
    EXPECT_EQ(first.routed.first().object.toUrl(), QUrl(QStringLiteral("kestro://oauth/callback?code=ok")));
}

TEST(AppDelegateRedactionTest, LogFormDropsQueryFragmentAndUserInfo)
{
    EXPECT_EQ(AppDelegate::redacted(QUrl(QStringLiteral("kestro://user:pw@oauth/callback?code=secret#frag"))),
              QStringLiteral("kestro://oauth/callback"));
    // For a shared meeting the path is itself the token, so its length is written instead:
    // "Zx9secretToken" has 14 characters. The callback path above carries no token and stays
    // readable.
    EXPECT_EQ(AppDelegate::redacted(QUrl(QStringLiteral("kestro://m/Zx9secretToken?x=1"))),
              QStringLiteral("kestro://m/<14 characters>"));
}
