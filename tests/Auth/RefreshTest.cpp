/*
 * Asks the auth service for access tokens and counts the refresh grants that reach the test
 * server. A test signs in, moves the stored expiry or makes the server forget its tokens, then
 * compares the token it gets with the one stored before. A refusal of the refresh token ends the
 * session with a message, while a passing failure keeps both the session and the old token. The
 * count on the server runs on within a test, so tests with several rounds compare it with a value
 * read earlier.
 */
#include "AuthServiceFixture.h"

#include "Composition/MainWindow/MainWindowSession.h"
#include "Features/Usage/UsageHeatmapViewModel.h"
#include "OidcPeer.h"
#include "PreviewSupport/Main/MockSupportTicketsProvider.h"
#include "PreviewSupport/Main/StatisticsPreviewUsageStub.h"
#include "ScriptedResponse.h"
#include "Services/Auth/StaffAccount.h"
#include "Services/Storage/LocalStore.h"
#include "Services/Usage/MonthlyDictationStatsViewModel.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QSignalSpy>

namespace {

using RefreshTest = AuthServiceFixture;

const QString kSessionEnded = QStringLiteral("Сессия завершилась. Войдите снова.");

// The OAuth grant type of a refresh, under which the test server counts token calls.
QString refreshGrant()
{
    return QStringLiteral("refresh_token");
}

TEST_F(RefreshTest, RefreshesOnlyWhenSixtySecondsOrLessRemain)
{
    ASSERT_TRUE(signIn());
    const auto first = stored(AuthService::Keys::accessToken);

    // 120 seconds are more than the limit of 60, so the stored token comes back without a request.
    setTokenExpiresIn(120);
    EXPECT_EQ(await(auth().validAccessToken()), first);
    EXPECT_EQ(m_server.oidc().tokenCalls(refreshGrant()), 0);

    // 30 seconds are within the limit, so this call refreshes first.
    setTokenExpiresIn(30);
    const auto refreshed = await(auth().validAccessToken());
    EXPECT_EQ(m_server.oidc().tokenCalls(refreshGrant()), 1);
    ASSERT_TRUE(refreshed);
    EXPECT_NE(refreshed, first);
    EXPECT_TRUE(m_server.oidc().isAccessTokenValid(*refreshed));
    EXPECT_TRUE(auth().isAuthenticated());

    // A missing or unreadable expiry counts as due.
    m_storage->save(QStringLiteral("soon"), QLatin1String(AuthService::Keys::tokenExpiry));
    await(auth().validAccessToken());
    EXPECT_EQ(m_server.oidc().tokenCalls(refreshGrant()), 2);
}

TEST_F(RefreshTest, OnlyARefusedRefreshTokenSignsOut)
{
    // Status and error code decide together: invalid_grant signs out with 400 but not with 500,
    // and 400 does not sign out with invalid_request. An answer without readable JSON keeps the
    // session, even with status 200.
    const struct
    {
        int status;
        QByteArray body;
        bool signsOut;
    } cases[] = {
        {401, R"({"error":"unauthorized_client"})", true},
        {400, R"({"error":"invalid_grant","error_description":"Token is not active"})", true},
        {400, R"({"error":"invalid_request"})", false},
        {500, R"({"error":"invalid_grant"})", false},
        {503, "", false},
        {200, "not json", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        // A row that signs out leaves the next one without a session. The new sign-in also has to
        // clear the old message: the third row expects none, right after the second row set one.
        if (!auth().isAuthenticated()) {
            ASSERT_TRUE(signIn());
        }
        const auto before = stored(AuthService::Keys::accessToken);
        // Ten seconds past the expiry a refresh is due. When it fails without a sign-out, the
        // caller still gets the expired token and not an empty result.
        setTokenExpiresIn(-10);
        m_server.oidc().failNextTokenCall(c.status, c.body);

        const auto token = await(auth().validAccessToken());

        EXPECT_EQ(auth().isAuthenticated(), !c.signsOut);
        EXPECT_EQ(token, c.signsOut ? std::nullopt : before);
        EXPECT_EQ(stored(AuthService::Keys::refreshToken).has_value(), !c.signsOut);
        // A session that ends says so on the sign-in screen.
        EXPECT_EQ(auth().authError(), c.signsOut ? std::optional(kSessionEnded) : std::nullopt);
    }
}

// The server forgot the tokens while the application ran or was closed (the local server
// restarted): the first request the API refuses renews the token at once, and a renewal the
// identity server refuses too ends the session with its sentence, without waiting for the old
// token's expiry.
TEST_F(RefreshTest, ATokenTheApiRefusesIsRenewedAtOnceOrEndsTheSession)
{
    for (const bool sessionsForgotten : {false, true}) {
        SCOPED_TRACE(sessionsForgotten ? "sessions forgotten" : "access tokens forgotten");
        if (!auth().isAuthenticated()) {
            ASSERT_TRUE(signIn());
        }
        const auto before = stored(AuthService::Keys::accessToken);
        // Both passes share one server and its count, so one more call than this value is
        // expected, not a count of 1.
        const int refreshes = m_server.oidc().tokenCalls(refreshGrant());
        // With 3000 seconds left the expiry gives no reason to refresh; only the refusal by the
        // API can cause one.
        setTokenExpiresIn(3000);
        m_server.oidc().forgetTokens(sessionsForgotten);

        // At start the profile name is read with the stored token.
        restartApplication();
        await(auth().restoreSession());
        ASSERT_TRUE(waitFor([&] { return m_server.oidc().tokenCalls(refreshGrant()) == refreshes + 1; }));
        // The server can count the request before the client has handled the answer, so the
        // resulting state is waited for on its own.
        ASSERT_TRUE(waitFor([&] { return auth().isAuthenticated() == !sessionsForgotten; }));

        // Asking again must not cause a second refresh: the first pass returns the renewed token,
        // the second has no session left to renew.
        const auto token = await(auth().validAccessToken());
        EXPECT_EQ(m_server.oidc().tokenCalls(refreshGrant()), refreshes + 1);
        if (sessionsForgotten) {
            EXPECT_FALSE(token);
            EXPECT_EQ(auth().authError(), kSessionEnded);
        } else {
            ASSERT_TRUE(token);
            EXPECT_NE(token, before);
            EXPECT_TRUE(m_server.oidc().isAccessTokenValid(*token));
            EXPECT_FALSE(auth().authError());
        }
    }
}

// The usage screens of a signed-in window ask the server through the application's client: a
// token the API refuses while they load is renewed at once, as for every other request.
TEST_F(RefreshTest, TheUsageScreensRenewATokenTheApiRefuses)
{
    // The route demands a bearer token, so a forgotten one is refused before the empty list is
    // served.
    m_server.route(
        "GET", QStringLiteral("/api/usage/me/daily"),
        [](const RecordedRequest&) {
            return ScriptedResponse::json(200, QJsonObject{{"data", QJsonArray{}}});
        },
        TestServer::Access::BearerRequired);
    ASSERT_TRUE(signIn());
    setTokenExpiresIn(3000);
    QNetworkAccessManager network;
    LocalStore store(QStringLiteral(":memory:"));
    StatisticsPreviewUsageStub usage;
    // The client gets the auth service's handler for refused tokens, the link through which a
    // refused usage request leads to a renewal. The network manager, store and usage stub are
    // declared earlier and so outlive the session.
    MainWindowSession session(
        auth(), auth(), usage, store,
        RestClient(network, m_server.httpBaseUrl(), nullptr, auth().refusedTokenHandler()),
        m_server.issuerUrl(), std::make_unique<MockSupportTicketsProvider>());
    const std::pair<const char*, std::function<QCoro::Task<>()>> screens[] = {
        {"this month's figures", [&] { return session.monthlyStats().load(); }},
        {"the year's heatmap", [&] { return session.heatmap().load(); }},
    };
    for (const auto& [name, load] : screens) {
        SCOPED_TRACE(name);
        const auto before = stored(AuthService::Keys::accessToken);
        const int refreshes = m_server.oidc().tokenCalls(refreshGrant());
        // Only the access tokens are forgotten, so a refresh can still succeed. This happens anew
        // for each screen, as the renewal for the first would otherwise serve the second.
        m_server.oidc().forgetTokens(false);

        await(load());

        ASSERT_TRUE(waitFor([&] { return m_server.oidc().tokenCalls(refreshGrant()) == refreshes + 1; }));
        const auto token = await(auth().validAccessToken());
        ASSERT_TRUE(token);
        EXPECT_NE(token, before);
        EXPECT_TRUE(m_server.oidc().isAccessTokenValid(*token));
        EXPECT_TRUE(auth().isAuthenticated());
    }
}

TEST_F(RefreshTest, ParallelCallersShareOneRefresh)
{
    ASSERT_TRUE(signIn());
    setTokenExpiresIn(0);
    // The delay keeps the first refresh under way while the other callers arrive.
    m_server.oidc().setTokenDelay(100);

    // All three calls are made before one is awaited. Awaited in turn, the later ones would find a
    // fresh token, and a count of 1 would prove nothing about sharing.
    auto first = auth().validAccessToken();
    auto second = auth().validAccessToken();
    // The function handed out by tokenProvider has to join the same refresh as the direct calls.
    auto third = auth().tokenProvider()();
    const auto a = await(std::move(first));
    const auto b = await(std::move(second));
    const auto c = await(std::move(third));

    EXPECT_EQ(m_server.oidc().tokenCalls(refreshGrant()), 1);
    ASSERT_TRUE(a);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a, c);
    EXPECT_TRUE(m_server.oidc().isAccessTokenValid(*a));
    EXPECT_TRUE(auth().isAuthenticated());
}

TEST_F(RefreshTest, AStaffRoleAtRefreshSignsOutWithTheStaffMessage)
{
    ASSERT_TRUE(signIn());
    OidcUser staff = m_server.oidc().user();
    // The role changes after the sign-in, so it is the refresh, due with 10 seconds left, that has
    // to notice it.
    staff.roles = {QStringLiteral("analyst")};
    m_server.oidc().setUser(staff);
    setTokenExpiresIn(10);

    EXPECT_FALSE(await(auth().validAccessToken()));

    EXPECT_FALSE(auth().isAuthenticated());
    EXPECT_EQ(auth().authError(), StaffAccount::message());
    EXPECT_FALSE(stored(AuthService::Keys::refreshToken));
}

TEST_F(RefreshTest, SignedOutCallersGetNothingWithoutRequestsOrAnotherSignOut)
{
    QSignalSpy authenticated(&auth(), &AuthService::isAuthenticatedChanged);

    EXPECT_FALSE(await(auth().validAccessToken()));
    // The second call must be as quiet as the first, with no signal and no request.
    EXPECT_FALSE(await(auth().validAccessToken()));

    EXPECT_TRUE(authenticated.isEmpty());
    EXPECT_TRUE(m_server.requests().isEmpty());
}

TEST_F(RefreshTest, ASignOutDuringARefreshDropsItsAnswerAndEndsItsSession)
{
    ASSERT_TRUE(signIn());
    setTokenExpiresIn(0);
    m_server.oidc().setTokenDelay(100);

    // The call is left waiting for the delayed answer, so that the sign-out overtakes it.
    auto pending = auth().validAccessToken();
    auth().logout();
    EXPECT_FALSE(await(std::move(pending)));

    EXPECT_FALSE(auth().isAuthenticated());
    EXPECT_FALSE(stored(AuthService::Keys::accessToken));
    // No access token may outlive the sign-out on the server, neither the first one nor one issued
    // to the pending refresh.
    EXPECT_TRUE(m_server.oidc().validAccessTokens().isEmpty());
}

} // namespace
