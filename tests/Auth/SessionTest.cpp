/*
 * Follows a session after sign-in: name changes, restarts and the sign-out. The tests compare what
 * the service reports with the stored values, the keychain behind them and the requests the server
 * received. Sign-out clears the visible state before it returns, while keychain writes and the
 * revocation finish later. Tests that depend on those wait for them first, above all before a
 * restart, which reads the session back from the keychain.
 */
#include "AuthServiceFixture.h"

#include "AccountPeer.h"
#include "OidcPeer.h"
#include "Services/Auth/TokenExpiry.h"

#include <QJsonObject>
#include <QSignalSpy>

namespace {

using SessionTest = AuthServiceFixture;

TEST_F(SessionTest, SignOutClearsEverythingAtOnceAndRevokesTheSessionAfterwards)
{
    ASSERT_TRUE(signIn());
    // Read before the sign-out erases it, to compare with the token the server sees revoked.
    const QString refreshToken = stored(AuthService::Keys::refreshToken).value_or(QString());
    m_server.account().setName(QStringLiteral("Server Name"));
    ASSERT_TRUE(await(auth().updateName(QStringLiteral("Server Name"))));
    // The first attempt waits for the browser and the second is refused by the desktop, which
    // leaves a message. The sign-out has to keep that message while it clears the account data.
    auth().login();
    m_opener.setDesktopAccepts(false);
    auth().login();
    const auto message = auth().authError();

    auth().logout();

    EXPECT_FALSE(auth().isAuthenticated());
    EXPECT_FALSE(auth().userEmail());
    EXPECT_FALSE(auth().userName());
    EXPECT_EQ(auth().authError(), message);
    // Checked without waiting: the storage and the defaults must both be empty of every key when
    // logout returns.
    for (const QString& key : AuthService::Keys::all()) {
        EXPECT_FALSE(m_storage->load(key)) << key.toStdString();
        EXPECT_FALSE(m_defaults->contains(TokenStorage::storedName(key))) << key.toStdString();
    }
    // Comparing with a list of one entry shows that this very token was revoked, and just once.
    ASSERT_TRUE(waitFor([&] { return m_server.oidc().revokedRefreshTokens() == QStringList{refreshToken}; }));
    const auto revocation = m_server.lastRequest(logoutPath());
    ASSERT_TRUE(revocation);
    EXPECT_EQ(revocation->header("content-type"), QByteArray("application/x-www-form-urlencoded"));
    EXPECT_EQ(revocation->form().value(QStringLiteral("client_id")), QStringLiteral("kestro-macos"));
    EXPECT_TRUE(waitFor(
        [&] { return !m_keychain.storedValue(TokenStorage::storedName(QStringLiteral("refreshToken"))); }));

    // Without a stored refresh token there is nothing to revoke.
    auth().logout();
    // Runs work the second sign-out may have posted before the count is read; the one request is
    // that of the first sign-out.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(m_server.requests(logoutPath()).size(), 1);
}

TEST_F(SessionTest, TheServersNameWinsOverTheTokensUntilSignOut)
{
    OidcUser user;
    user.name = QStringLiteral("Token Name");
    m_server.oidc().setUser(user);
    m_server.account().setName(QStringLiteral("Server Name"));
    // Attached before the sign-in, or the short-lived name from the token would be missed.
    QSignalSpy names(&auth(), &AuthService::userNameChanged);

    ASSERT_TRUE(signIn());
    // The token's name shows first, the sync answer replaces it.
    ASSERT_GE(names.size(), 2);
    EXPECT_EQ(names.at(0).at(0).value<std::optional<QString>>(), QStringLiteral("Token Name"));
    EXPECT_EQ(auth().userName(), QStringLiteral("Server Name"));
    EXPECT_EQ(stored(AuthService::Keys::userNameSource), QStringLiteral("backend"));

    // A refreshed ID token with yet another name does not replace the server's.
    user.name = QStringLiteral("Renamed In Identity Server");
    m_server.oidc().setUser(user);
    // An expiry of zero seconds forces a refresh, which brings the new ID token.
    setTokenExpiresIn(0);
    await(auth().validAccessToken());
    EXPECT_EQ(m_server.oidc().tokenCalls(QStringLiteral("refresh_token")), 1);
    EXPECT_EQ(auth().userName(), QStringLiteral("Server Name"));

    auth().logout();
    EXPECT_FALSE(stored(AuthService::Keys::userNameSource));
}

TEST_F(SessionTest, NameChangesAreTrimmedAndFailuresExplained)
{
    ASSERT_TRUE(signIn());

    // Spaces, line breaks and tabs go from both ends, while the space between the two words stays.
    const auto changed = await(auth().updateName(QStringLiteral("  \n Новое Имя\t ")));
    ASSERT_TRUE(changed);
    EXPECT_EQ(auth().userName(), QStringLiteral("Новое Имя"));
    const auto patch = m_server.lastRequest(QStringLiteral("/api/users/me"));
    ASSERT_TRUE(patch);
    // The whole object is compared, so the request may carry the trimmed name and nothing else.
    EXPECT_EQ(patch->jsonObject().value_or(QJsonObject()),
              QJsonObject({{QStringLiteral("name"), QStringLiteral("Новое Имя")}}));

    // With the earlier requests gone, an empty list below shows that a blank name is refused
    // without asking the server.
    m_server.clearRequests();
    const auto empty = await(auth().updateName(QStringLiteral(" \n ")));
    ASSERT_FALSE(empty);
    EXPECT_EQ(empty.error().description(), QStringLiteral("Имя не может быть пустым"));
    EXPECT_TRUE(m_server.requests().isEmpty());

    m_server.respondJson("PATCH", QStringLiteral("/api/users/me"), 500, QByteArray("{}"));
    const auto refused = await(auth().updateName(QStringLiteral("Other")));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().description(), QStringLiteral("Не удалось сохранить (HTTP 500)"));
    // The name changes only once the server has accepted it, so the refused one leaves no trace.
    EXPECT_EQ(auth().userName(), QStringLiteral("Новое Имя"));

    auth().logout();
    const auto signedOut = await(auth().updateName(QStringLiteral("Other")));
    ASSERT_FALSE(signedOut);
    // This text in place of an HTTP status shows that the missing session is noticed first.
    EXPECT_EQ(signedOut.error().description(), QStringLiteral("Нет входа в аккаунт"));
}

TEST_F(SessionTest, ARestartRestoresTheSessionFromTheSecretStoreAndReadsTheProfile)
{
    ASSERT_TRUE(signIn());
    const auto email = auth().userEmail();
    const auto name = auth().userName();
    // The restarted application reads the keychain, so the refresh token and its expiry must have
    // arrived there before the restart.
    ASSERT_TRUE(waitFor([&] {
        return m_keychain.storedValue(TokenStorage::storedName(QStringLiteral("refreshToken"))) ==
                   stored(AuthService::Keys::refreshToken) &&
               m_keychain.storedValue(TokenStorage::storedName(QStringLiteral("tokenExpiry"))) ==
                   stored(AuthService::Keys::tokenExpiry);
    }));
    // Changed after the sign-in, so only a new read of the profile can bring this name.
    m_server.account().setName(QStringLiteral("Renamed Elsewhere"));

    restartApplication();
    m_server.clearRequests();

    // The session, email and old name are there without waiting; the server's newer name follows.
    EXPECT_TRUE(auth().isAuthenticated());
    EXPECT_EQ(auth().userEmail(), email);
    EXPECT_EQ(auth().userName(), name);
    ASSERT_TRUE(waitFor([&] { return auth().userName() == QStringLiteral("Renamed Elsewhere"); }));
    // The stored expiry still lies ahead, so the profile is read with the restored token.
    EXPECT_EQ(m_server.oidc().tokenCalls(QStringLiteral("refresh_token")), 0);
}

TEST_F(SessionTest, ARestoredSessionWithAnUnreadableExpiryRefreshesBeforeReadingTheProfile)
{
    ASSERT_TRUE(signIn());
    // The values reach the Secret Service one after the other: all of them have arrived.
    ASSERT_TRUE(waitFor([&] {
        return m_keychain.storedValue(TokenStorage::storedName(QStringLiteral("refreshToken"))) ==
                   stored(AuthService::Keys::refreshToken) &&
               !m_secrets->isWritingThrough();
    }));
    // The server never issued this access token, and the expiry cannot be read as a time, so the
    // refresh token is the only usable part of the session.
    m_keychain.setStoredValue(TokenStorage::storedName(QStringLiteral("accessToken")),
                              QStringLiteral("gone"));
    m_keychain.setStoredValue(TokenStorage::storedName(QStringLiteral("tokenExpiry")), QStringLiteral("x"));

    restartApplication();
    // Drops the requests of the sign-in, so that the profile request found below comes from the
    // restarted application.
    m_server.clearRequests();

    EXPECT_TRUE(auth().isAuthenticated());
    ASSERT_TRUE(waitFor([&] { return m_server.lastRequest(QStringLiteral("/api/users/me")).has_value(); }));
    EXPECT_EQ(m_server.oidc().tokenCalls(QStringLiteral("refresh_token")), 1);
    // The profile request carries the renewed token, so the refresh came before it.
    EXPECT_EQ(TestServer::bearerToken(*m_server.lastRequest(QStringLiteral("/api/users/me"))),
              stored(AuthService::Keys::accessToken));
}

TEST_F(SessionTest, AFirstLaunchStaysSignedOutQuietlyButStillTakesRedirects)
{
    EXPECT_FALSE(auth().isAuthenticated());
    EXPECT_FALSE(auth().userEmail());
    EXPECT_TRUE(m_server.requests().isEmpty());

    // A notification that carries text instead of a URL is dropped.
    QSignalSpy awaiting(&auth(), &AuthService::isAwaitingBrowserChanged);
    // The text is the address of a genuine redirect, so it is the type of the payload that gets it
    // dropped.
    m_notifications.post(QLatin1String(NotificationCenter::oauthCallback),
                         QStringLiteral("kestro://oauth/callback"));
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(awaiting.isEmpty());

    // The dropped notification must not keep a later, genuine redirect from being taken.
    ASSERT_TRUE(signIn());
}

} // namespace
