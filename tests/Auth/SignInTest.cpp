/*
 * Runs the browser sign-in from the opened address to the stored tokens. The service hands an
 * address to the opener, the test browser completes the page, and the redirect comes back through
 * the URL scheme to be exchanged for tokens. Each attempt has a state of its own, and a redirect
 * counts only while its attempt can still take it. Many tests therefore replace, cancel or fail an
 * attempt and then let its browser page finish anyway. The opener can refuse a page at once or
 * report a failure later, and delays are shortened before the service is first used.
 */
#include "AuthServiceFixture.h"

#include "AccountPeer.h"
#include "OidcPeer.h"
#include "Services/Auth/StaffAccount.h"

#include <QLoggingCategory>
#include <QSignalSpy>
#include <QUrlQuery>

namespace {

// Both a refusal by the desktop and a later failure of the launcher give this message.
const QString kNoBrowser =
    QStringLiteral("Не удалось открыть браузер. Откройте адрес ниже в любом браузере.");

class SignInTest : public AuthServiceFixture
{
protected:
    // The browser finishes an attempt that is over: its redirect starts nothing.
    void expectRedirectIgnored(const QUrl& opened)
    {
        // An exchange switches loading on, so a spy that stays empty shows that the redirect
        // started none.
        QSignalSpy loading(&auth(), &AuthService::isLoadingChanged);
        // A failed ASSERT leaves only this helper, which is why callers wrap it in
        // ASSERT_NO_FATAL_FAILURE to stop the test as well.
        ASSERT_TRUE(m_browser->signIn(opened));
        // The redirect has to reach the service before the spy is read, or the check would pass
        // without having tested it.
        deliverForwardedUrls();
        EXPECT_TRUE(loading.isEmpty());
    }
};

// Returns a changed copy in which the item occurs once at most. No value removes the item, while
// an empty string keeps it with an empty value. The item moves to the end: "code=b&state=a" with
// state set to "x" stays in that order, but with code set to "x" becomes "state=a&code=x".
QUrl withQueryItem(QUrl url, const QString& name, const std::optional<QString>& value)
{
    QUrlQuery query(url);
    query.removeAllQueryItems(name);
    if (value) {
        query.addQueryItem(name, *value);
    }
    url.setQuery(query);
    return url;
}

TEST_F(SignInTest, BrowserSignInExchangesTheCodeWithTheVerifierAndSyncsTheUser)
{
    OidcUser user;
    user.name = QStringLiteral("Token Name");
    user.picture = QStringLiteral("https://example.org/a.png");
    m_server.oidc().setUser(user);
    // Attached before login, so that it records each change of loading during the attempt.
    QSignalSpy loading(&auth(), &AuthService::isLoadingChanged);

    auth().login();
    ASSERT_TRUE(auth().isAwaitingBrowser());
    const QUrl opened = openedUrl();
    const QUrlQuery query(opened);
    EXPECT_EQ(opened.toString(QUrl::RemoveQuery), m_server.issuerUrl() + QStringLiteral("/auth"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("client_id")), QStringLiteral("kestro-macos"));
    // Decoded in full, as the default form can leave spaces and reserved characters
    // percent-encoded and the comparison would fail.
    EXPECT_EQ(query.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded),
              QStringLiteral("kestro://oauth/callback"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("scope"), QUrl::FullyDecoded),
              QStringLiteral("openid profile email offline_access"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("code_challenge_method")), QStringLiteral("S256"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("prompt")), QStringLiteral("select_account"));
    // A state has 43 characters from an alphabet that needs no escaping, so it must appear in the
    // address at its full length.
    EXPECT_EQ(query.queryItemValue(QStringLiteral("state")).size(), 43);

    ASSERT_TRUE(m_browser->signIn(opened));
    // The peer answers the exchange only when the verifier matches the challenge it was sent.
    ASSERT_TRUE(waitFor([&] { return auth().isAuthenticated() && !auth().isLoading(); }));

    EXPECT_FALSE(auth().isAwaitingBrowser());
    EXPECT_FALSE(auth().authError());
    EXPECT_EQ(auth().userEmail(), user.email);
    EXPECT_EQ(m_server.oidc().tokenCalls(QStringLiteral("authorization_code")), 1);
    EXPECT_TRUE(
        m_server.oidc().isAccessTokenValid(stored(AuthService::Keys::accessToken).value_or(QString())));
    EXPECT_TRUE(
        m_server.oidc().isRefreshTokenValid(stored(AuthService::Keys::refreshToken).value_or(QString())));
    EXPECT_TRUE(stored(AuthService::Keys::idToken));
    EXPECT_TRUE(stored(AuthService::Keys::tokenExpiry));

    // Loading stays on through the user sync, which reports what the ID token says.
    ASSERT_EQ(loading.size(), 2);
    // Two changes, on and then off, mean that loading does not flicker between the exchange and
    // the sync.
    EXPECT_TRUE(loading.at(0).at(0).toBool());
    EXPECT_FALSE(loading.at(1).at(0).toBool());
    const auto sync = m_server.lastRequest(QStringLiteral("/api/users/sync"));
    ASSERT_TRUE(sync);
    const auto body = sync->jsonObject().value_or(QJsonObject());
    EXPECT_EQ(body.value(QStringLiteral("email")).toString(), user.email);
    EXPECT_EQ(body.value(QStringLiteral("provider")).toString(), QStringLiteral("keycloak"));
    // The subject of the ID token is what identifies the user to the API.
    EXPECT_EQ(body.value(QStringLiteral("keycloak_id")).toString(), user.subject);
    EXPECT_EQ(body.value(QStringLiteral("name")).toString(), QStringLiteral("Token Name"));
    EXPECT_EQ(body.value(QStringLiteral("avatar_url")).toString(), user.picture);
}

TEST_F(SignInTest, RedirectsThatAreNotOursAreIgnoredAndTheGenuineOneStillSignsIn)
{
    auth().login();
    // Completes the page but keeps the redirect back, so that altered copies can be sent before
    // the genuine one.
    const auto redirect = m_browser->follow(openedUrl());
    ASSERT_TRUE(redirect);

    QUrl otherHost = *redirect;
    otherHost.setHost(QStringLiteral("m"));
    QUrl otherPath = *redirect;
    otherPath.setPath(QStringLiteral("/elsewhere"));
    // Each address differs from the genuine one in a single place: the state is wrong or absent,
    // the code is absent or empty, or the path or host is another. Whatever else it carries is
    // valid, so that one difference has to be enough for it to be ignored.
    const QUrl forged[] = {
        withQueryItem(*redirect, QStringLiteral("state"), QStringLiteral("forged-state")),
        withQueryItem(*redirect, QStringLiteral("state"), std::nullopt),
        withQueryItem(*redirect, QStringLiteral("code"), std::nullopt),
        withQueryItem(*redirect, QStringLiteral("code"), QString()),
        otherPath,
        otherHost,
    };
    QSignalSpy loading(&auth(), &AuthService::isLoadingChanged);
    for (const QUrl& url : forged) {
        m_browser->launch(url);
    }
    // All the altered redirects are delivered before the checks, which expect neither loading nor
    // a token request.
    deliverForwardedUrls();
    EXPECT_TRUE(loading.isEmpty());
    EXPECT_EQ(m_server.oidc().tokenCalls(QStringLiteral("authorization_code")), 0);

    // The genuine redirect still has to work, so none of the altered ones may have used up the
    // waiting attempt.
    m_browser->launch(*redirect);
    ASSERT_TRUE(waitFor([&] { return auth().isAuthenticated() && !auth().isLoading(); }));
    EXPECT_EQ(m_server.oidc().tokenCalls(QStringLiteral("authorization_code")), 1);

    // A redirect is taken once: a replay finds no attempt waiting and starts no exchange.
    loading.clear();
    // The attempt ended with the sign-in, so even the correct state no longer matches anything.
    m_browser->launch(*redirect);
    deliverForwardedUrls();
    EXPECT_TRUE(loading.isEmpty());
}

TEST_F(SignInTest, NoRedirectWithinTheTimeoutEndsTheWaitWithAMessage)
{
    // Only the wait is shortened, to 50 milliseconds; the message has a fixed text and still
    // speaks of a minute.
    m_loginTimeout = std::chrono::milliseconds(50);
    auth().login();
    const QUrl opened = openedUrl();

    ASSERT_TRUE(waitFor([&] { return !auth().isAwaitingBrowser(); }));
    EXPECT_EQ(auth().authError(),
              QStringLiteral("Браузер не вернул ответ за минуту — вход не завершён. "
                             "Откройте адрес ниже в любом браузере или попробуйте ещё раз."));

    // The page's address is offered, and finishing in the browser afterwards still signs in.
    EXPECT_EQ(auth().manualSignInURL(), opened);
    // The offered address is the one opened before, with the same state. A timeout ends the
    // waiting but, unlike a cancel, leaves the attempt able to take its redirect.
    ASSERT_TRUE(m_browser->signIn(opened));
    ASSERT_TRUE(waitFor([&] { return auth().isAuthenticated() && !auth().isLoading(); }));
    EXPECT_FALSE(auth().manualSignInURL());
}

// A desktop's opener may say the page opened and show nothing (an opener of its own that shows
// only an error and exits 0): the waiting attempt's address is offered once its redirect is late,
// and copied into a browser it signs in.
TEST_F(SignInTest, ALateRedirectOffersTheAddressWhateverTheOpenerSaid)
{
    m_manualAddressDelay = std::chrono::milliseconds(50);
    auth().login();
    const QUrl opened = openedUrl();
    // The opener reports success although no redirect has come, and the address is not offered
    // yet.
    m_opener.finishOpening(opened, true);
    EXPECT_FALSE(auth().manualSignInURL());

    ASSERT_TRUE(waitFor([&] { return auth().manualSignInURL().has_value(); }));
    EXPECT_EQ(auth().manualSignInURL(), opened);
    // Offering the address does not end the attempt: it goes on waiting and shows no message.
    EXPECT_TRUE(auth().isAwaitingBrowser());
    EXPECT_FALSE(auth().authError());

    // The address is that of the running attempt, so it does not matter in which browser the page
    // is completed.
    ASSERT_TRUE(m_browser->signIn(*auth().manualSignInURL()));
    ASSERT_TRUE(waitFor([&] { return auth().isAuthenticated() && !auth().isLoading(); }));
    EXPECT_FALSE(auth().manualSignInURL());
}

TEST_F(SignInTest, ANewAttemptMakesTheRedirectOfTheEarlierOneWorthless)
{
    auth().login();
    const QUrl first = openedUrl();
    // A second login without a cancel replaces the first attempt, and with it the state that a
    // redirect must carry.
    auth().login();
    const QUrl second = openedUrl();

    // The server still completes the first page and sends a redirect; it is the service that has
    // to turn it away, and it must do so without disturbing the second attempt.
    ASSERT_NO_FATAL_FAILURE(expectRedirectIgnored(first));

    ASSERT_TRUE(m_browser->signIn(second));
    ASSERT_TRUE(waitFor([&] { return auth().isAuthenticated() && !auth().isLoading(); }));
    EXPECT_FALSE(auth().authError());
}

TEST_F(SignInTest, ACancelledAttemptTakesNoRedirect)
{
    auth().login();
    const QUrl opened = openedUrl();
    // Cancelling closes the attempt but not the page, which the person can still complete.
    auth().cancelLogin();
    EXPECT_FALSE(auth().isAwaitingBrowser());

    ASSERT_NO_FATAL_FAILURE(expectRedirectIgnored(opened));
    // Neither the cancel nor the late redirect is an error worth a message.
    EXPECT_FALSE(auth().authError());
}

TEST_F(SignInTest, ABrowserThatCannotBeOpenedIsReported)
{
    m_opener.setDesktopAccepts(false);
    auth().login();

    // The refusal is known when login returns, so the state is checked without waiting.
    EXPECT_FALSE(auth().isAwaitingBrowser());
    EXPECT_EQ(auth().authError(), kNoBrowser);
}

TEST_F(SignInTest, ALauncherThatFailsAfterTheDesktopAcceptedEndsTheWaitWithTheMessage)
{
    auth().login();
    ASSERT_TRUE(auth().isAwaitingBrowser());
    const QUrl opened = openedUrl();

    // The desktop accepted the page earlier, so this late report meets an attempt that is already
    // waiting.
    m_opener.finishOpening(opened, false);

    EXPECT_FALSE(auth().isAwaitingBrowser());
    EXPECT_EQ(auth().authError(), kNoBrowser);
    // The attempt is over: its redirect is no longer taken.
    ASSERT_NO_FATAL_FAILURE(expectRedirectIgnored(opened));
    EXPECT_FALSE(auth().isAuthenticated());
}

TEST_F(SignInTest, OnlyAFailureToOpenThePageOfTheWaitingAttemptEndsTheWait)
{
    auth().login();
    const QUrl replaced = openedUrl();
    auth().login();
    const QUrl current = openedUrl();

    // Reports are matched by address. The failure of a replaced page and that of a page unrelated
    // to signing in must not touch the waiting attempt, and a success for the current page leaves
    // it waiting too.
    m_opener.finishOpening(replaced, false);
    m_opener.finishOpening(QUrl(m_server.httpBaseUrl() + QStringLiteral("/terms")), false);
    m_opener.finishOpening(current, true);

    EXPECT_TRUE(auth().isAwaitingBrowser());
    EXPECT_FALSE(auth().authError());
    // Completing the page proves that the attempt was still usable, beyond what the flag says.
    ASSERT_TRUE(m_browser->signIn(current));
    EXPECT_TRUE(waitFor([&] { return auth().isAuthenticated() && !auth().isLoading(); }));
}

TEST_F(SignInTest, OpeningAgainWhenTheBrowserCannotBeOpenedLeavesTheWait)
{
    auth().login();
    ASSERT_TRUE(auth().isAwaitingBrowser());
    m_opener.setDesktopAccepts(false);

    // The failed second start also ends the first attempt's wait, so the service does not go on
    // waiting behind an error message.
    auth().login();

    EXPECT_FALSE(auth().isAwaitingBrowser());
    EXPECT_EQ(auth().authError(), kNoBrowser);
}

// Without a browser the person opens the offered address by hand; its redirect, through the
// scheme handler, signs in, while the page that failed to open stays worthless. Both ways a
// browser fails: refused by the desktop at once (true), or by its launcher a moment later.
class SignInWithoutABrowserTest : public SignInTest, public ::testing::WithParamInterface<bool>
{};

TEST_P(SignInWithoutABrowserTest, TheAddressOfferedByHandFinishesTheSignIn)
{
    const bool refusedAtOnce = GetParam();
    // With the parameter true the desktop refuses inside login; with false it accepts, and the
    // failure is reported by hand below.
    m_opener.setDesktopAccepts(!refusedAtOnce);
    auth().login();
    // The opener records the address even when it refuses it, so both cases can compare it with
    // the offered one.
    const QUrl failed = openedUrl();
    if (!refusedAtOnce) {
        ASSERT_FALSE(auth().manualSignInURL()) << "nothing to copy while the browser may still open";
        m_opener.finishOpening(failed, false);
    }

    const std::optional<QUrl> manual = auth().manualSignInURL();
    ASSERT_TRUE(manual);
    EXPECT_EQ(auth().authError(), kNoBrowser);
    EXPECT_FALSE(auth().isAwaitingBrowser());
    EXPECT_EQ(manual->toString(QUrl::RemoveQuery), failed.toString(QUrl::RemoveQuery));
    // The same page with another state: the offered address is an attempt of its own. That lets
    // the service ignore the failed page and still accept this one.
    EXPECT_NE(QUrlQuery(*manual).queryItemValue(QStringLiteral("state")),
              QUrlQuery(failed).queryItemValue(QStringLiteral("state")));
    // The failed page finishes first, which must not use up the attempt behind the offered
    // address.
    ASSERT_NO_FATAL_FAILURE(expectRedirectIgnored(failed));

    ASSERT_TRUE(m_browser->signIn(*manual));
    ASSERT_TRUE(waitFor([&] { return auth().isAuthenticated() && !auth().isLoading(); }));
    EXPECT_FALSE(auth().manualSignInURL());
}

// Bool() runs the test with false and with true, and the function turns the value into the end of
// the test's name, where only letters, digits and underscores may be used.
INSTANTIATE_TEST_SUITE_P(BrowserFailures, SignInWithoutABrowserTest, ::testing::Bool(), [](const auto& info) {
    return info.param ? "RefusedAtOnce" : "LauncherFailedLater";
});

TEST_F(SignInTest, TheAddressOfferedByHandIsWithdrawnByCancelOrANewStart)
{
    m_opener.setDesktopAccepts(false);
    auth().login();
    // Kept as a copy, because the service withdraws its own address on the cancel.
    const std::optional<QUrl> cancelled = auth().manualSignInURL();
    ASSERT_TRUE(cancelled);

    auth().cancelLogin();
    EXPECT_FALSE(auth().manualSignInURL());
    ASSERT_NO_FATAL_FAILURE(expectRedirectIgnored(*cancelled));

    // A second failure after the cancel offers an address again; this time a start that opens the
    // browser withdraws it.
    auth().login();
    const std::optional<QUrl> replaced = auth().manualSignInURL();
    ASSERT_TRUE(replaced);
    m_opener.setDesktopAccepts(true);
    auth().login();
    EXPECT_FALSE(auth().manualSignInURL());
    EXPECT_TRUE(auth().isAwaitingBrowser());
    // Even a page opened from the withdrawn address must not finish the newer attempt, which is
    // waiting at this moment.
    ASSERT_NO_FATAL_FAILURE(expectRedirectIgnored(*replaced));
}

TEST_F(SignInTest, ARefusedFirstWriteKeepsTheSessionForThisRunWithoutAskingTheKeyringAgain)
{
    ASSERT_FALSE(auth().isAuthenticated());
    // Where no keyring exists yet, the first write makes the Secret Service prompt; the user
    // dismisses it.
    m_keychain.failNextCall(SecretStoreError::Failed);

    ASSERT_TRUE(signIn());
    // Writes go on after the sign-in, so the count is final only when they have ended.
    ASSERT_TRUE(waitFor([&] { return !m_secrets->isWritingThrough(); }));

    // The session has several values to store, yet only one write is tried: after the refusal the
    // rest are kept in memory without asking again.
    EXPECT_EQ(m_keychain.writeCount(), 1);
    EXPECT_TRUE(
        m_server.oidc().isAccessTokenValid(stored(AuthService::Keys::accessToken).value_or(QString())));
    EXPECT_TRUE(
        m_server.oidc().isRefreshTokenValid(stored(AuthService::Keys::refreshToken).value_or(QString())));
    EXPECT_TRUE(stored(AuthService::Keys::idToken));
    EXPECT_TRUE(stored(AuthService::Keys::tokenExpiry));
    // The person has just dismissed the prompt, so no notification about it follows.
    EXPECT_TRUE(m_notifier.shown().isEmpty());

    // A refresh later in this run offers the keyring nothing either.
    setTokenExpiresIn(0);
    const auto refreshed = await(auth().validAccessToken());
    EXPECT_TRUE(m_server.oidc().isAccessTokenValid(refreshed.value_or(QString())));
    EXPECT_EQ(m_server.oidc().tokenCalls(QStringLiteral("refresh_token")), 1);
    // The refresh replaced the tokens, but the count stays at 1.
    EXPECT_EQ(m_keychain.writeCount(), 1);

    // The session was this run's only.
    restartApplication();
    // Nothing reached the keychain, so the restarted application finds no session to restore.
    EXPECT_FALSE(auth().isAuthenticated());
}

TEST_F(SignInTest, AStaffAccountIsRefusedAndItsNewSessionEnded)
{
    OidcUser staff;
    staff.roles = {QStringLiteral("support")};
    m_server.oidc().setUser(staff);

    auth().login();
    ASSERT_TRUE(m_browser->signIn(openedUrl()));
    // A refused account never counts as signed in, so the message marks the end of the attempt.
    ASSERT_TRUE(waitFor([&] { return auth().authError().has_value() && !auth().isLoading(); }));

    EXPECT_EQ(auth().authError(), StaffAccount::message());
    EXPECT_FALSE(auth().isAuthenticated());
    for (const char* key :
         {AuthService::Keys::accessToken, AuthService::Keys::refreshToken, AuthService::Keys::userEmail}) {
        EXPECT_FALSE(stored(key)) << key;
    }
    // The tokens had already been issued when the account was refused, so the session behind them
    // has to be revoked on the server.
    ASSERT_TRUE(waitFor([&] { return m_server.oidc().revokedRefreshTokens().size() == 1; }));
    // The refusal comes before the sync, and the API never hears of the account.
    EXPECT_TRUE(m_server.requests(QStringLiteral("/api/users/sync")).isEmpty());
}

TEST_F(SignInTest, AFailedExchangeShowsTheAnswerAndStoresNothing)
{
    m_server.oidc().failNextTokenCall(400, R"({"error":"invalid_grant"})");

    auth().login();
    ASSERT_TRUE(m_browser->signIn(openedUrl()));
    ASSERT_TRUE(waitFor([&] { return auth().authError().has_value() && !auth().isLoading(); }));

    // The message is the status followed by the body of the answer, unchanged.
    EXPECT_EQ(auth().authError(), QStringLiteral(R"(HTTP 400: {"error":"invalid_grant"})"));
    EXPECT_FALSE(auth().isAuthenticated());
    EXPECT_FALSE(stored(AuthService::Keys::accessToken));
    EXPECT_TRUE(m_server.requests(QStringLiteral("/api/users/sync")).isEmpty());
}

TEST_F(SignInTest, NoTokenCodeOrStateReachesTheLogEvenAtDebugLevel)
{
    // Static because the message handler is a plain function pointer, and a lambda that captures
    // cannot become one. It is cleared because a repeated run in the same process would still hold
    // the old messages.
    static QStringList messages;
    messages.clear();
    QLoggingCategory::setFilterRules(QStringLiteral("kestro.*.debug=true"));
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& message) { messages.append(message); });

    auth().login();
    const QUrlQuery authorization(openedUrl());
    const auto redirect = m_browser->follow(openedUrl());
    ASSERT_TRUE(redirect);
    m_browser->launch(*redirect);
    // This result is asserted only after the earlier message handler is back, since a failed
    // ASSERT leaves the test at once.
    const bool signedIn = waitFor([&] { return auth().isAuthenticated() && !auth().isLoading(); });
    // Read before the refresh below replaces it, so that both refresh tokens are searched for.
    const QString firstRefreshToken = stored(AuthService::Keys::refreshToken).value_or(QString());
    setTokenExpiresIn(0);
    await(auth().validAccessToken());
    // Collected before the sign-out, which erases the stored values.
    const QStringList secrets{
        QUrlQuery(*redirect).queryItemValue(QStringLiteral("code")),
        authorization.queryItemValue(QStringLiteral("state")),
        authorization.queryItemValue(QStringLiteral("code_challenge")),
        firstRefreshToken,
        stored(AuthService::Keys::accessToken).value_or(QString()),
        stored(AuthService::Keys::refreshToken).value_or(QString()),
        stored(AuthService::Keys::idToken).value_or(QString()),
    };
    auth().logout();
    // Lets the revocation finish while messages are still recorded, because that request carries a
    // refresh token too.
    waitFor([&] { return !m_server.oidc().revokedRefreshTokens().isEmpty(); });

    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());
    ASSERT_TRUE(signedIn);
    // Without recorded messages the search below would pass without having looked at anything.
    ASSERT_FALSE(messages.isEmpty());
    for (const QString& secret : secrets) {
        // A value that was not found is an empty string, and every message contains that. The
        // length check names this cause directly and keeps out values so short that they could
        // match by chance.
        ASSERT_GE(secret.size(), 20);
        for (const QString& message : messages) {
            EXPECT_FALSE(message.contains(secret)) << message.toStdString();
        }
    }
}

// A URL scheme configured with capitals: the redirect arrives with its scheme in lower case.
class CapitalisedSchemeSignInTest : public AuthServiceFixture
{
public:
    // Set in the constructor, which GoogleTest runs before SetUp and the test body, so the scheme
    // is in place before the service is used.
    CapitalisedSchemeSignInTest() { m_scheme = QStringLiteral("Kestro"); }
};

TEST_F(CapitalisedSchemeSignInTest, TheRedirectIsTakenWhateverTheSchemesCase)
{
    // QUrl turns the scheme of an address into lower case, so the redirect arrives as "kestro" and
    // has to match the configured "Kestro".
    EXPECT_TRUE(signIn());
}

} // namespace
