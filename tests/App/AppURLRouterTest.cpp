/*
 * Feeds URL texts to AppURLRouter and records what it posts to the NotificationCenter. A link with
 * host "m" and a non-empty path becomes a shared meeting carrying its token, and the other links
 * tried here go out as callbacks carrying the whole URL. The router also keeps the latest token as
 * pending until it is taken.
 */
#include "App/AppURLRouter.h"
#include "Core/NotificationCenter.h"

#include <gtest/gtest.h>

namespace {

class AppURLRouterTest : public ::testing::Test
{
protected:
    AppURLRouterTest() : router(center)
    {
        // Recording starts in the constructor, before a test routes anything, so no notification
        // is missed.
        center.connect(&center, &NotificationCenter::posted, &context,
                       [this](const NotificationCenter::Notification& n) { posted.append(n); });
    }

    NotificationCenter center;
    QObject context;
    AppURLRouter router;
    QList<NotificationCenter::Notification> posted;
};

} // namespace

TEST_F(AppURLRouterTest, RoutesSharedMeetingLinksAndCallbacks)
{
    const QString callbackName = QLatin1String(NotificationCenter::oauthCallback);
    const QString meetingName = QLatin1String(NotificationCenter::openSharedMeeting);
    // A row holds the text, the expected notification and the expected token. The token is the
    // first path segment after decoding: "/abc/def" gives "abc" and "a%20b" gives "a b". Callback
    // rows leave it empty because it is not compared for them.
    const QList<std::pair<QString, std::pair<QString, QString>>> cases = {
        {QStringLiteral("kestro://m/abc"), {meetingName, QStringLiteral("abc")}},
        {QStringLiteral("kestro://m/abc/def?x=1#f"), {meetingName, QStringLiteral("abc")}},
        {QStringLiteral("kestro://m/a%20b"), {meetingName, QStringLiteral("a b")}},
        {QStringLiteral("kestro://m"), {callbackName, QString()}},
        {QStringLiteral("kestro://m/"), {callbackName, QString()}},
        {QStringLiteral("kestro://oauth/callback?code=xyz&state=s"), {callbackName, QString()}},
        // The host is compared as written: an upper-case one is no shared meeting.
        {QStringLiteral("kestro://M/abc"), {callbackName, QString()}},
        {QStringLiteral("kestro://M/abc/def?x=1"), {callbackName, QString()}},
        {QStringLiteral("kestro://user@M:8080/abc"), {callbackName, QString()}},
        {QStringLiteral("kestro://user@m:8080/abc"), {meetingName, QStringLiteral("abc")}},
        {QStringLiteral("kestro://mm/abc"), {callbackName, QString()}},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text.toStdString());
        posted.clear();
        const QUrl url(text);
        // The router gets the text, not the QUrl made above: QUrl has already lower-cased the
        // host, so "M" and "m" could no longer be told apart.
        router.route(text);
        ASSERT_EQ(posted.size(), 1);
        EXPECT_EQ(posted.first().name, expected.first);
        if (expected.first == meetingName) {
            EXPECT_EQ(posted.first().object.toString(), expected.second);
            // Checked for meeting rows alone, since the router is shared by all rows and a
            // callback may find an earlier token still pending.
            EXPECT_EQ(router.pendingSharedToken(), expected.second);
        } else {
            EXPECT_EQ(posted.first().object.toUrl(), url);
        }
    }
}

TEST_F(AppURLRouterTest, PendingTokenIsStoredBeforePostingAndOnlyTheLatestSurvives)
{
    std::optional<QString> seenWhilePosting;
    // Reads the token from inside the notification. A receiver may ask for it right there, so
    // storing it after posting would leave that receiver with nothing.
    center.addObserver(
        QLatin1String(NotificationCenter::openSharedMeeting), &context,
        [&](const NotificationCenter::Notification&) { seenWhilePosting = router.pendingSharedToken(); });

    router.route(QStringLiteral("kestro://m/first"));
    EXPECT_EQ(seenWhilePosting, QStringLiteral("first"));
    router.route(QStringLiteral("kestro://m/second"));
    // A link without a token counts as a callback and must not wipe the pending "second".
    router.route(QStringLiteral("kestro://m/"));

    // Taking the token also clears it, so a meeting is not opened again by a later caller.
    EXPECT_EQ(router.takePendingSharedToken(), QStringLiteral("second"));
    EXPECT_FALSE(router.pendingSharedToken().has_value());
}
