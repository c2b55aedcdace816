#include "Services/Auth/BrowserSignIn.h"

#include "Platform/UrlOpener.h"
#include "Services/Auth/AccountWebURL.h"
#include "Services/Auth/AuthLog.h"
#include "Services/Auth/AuthService.h"
#include "Services/Auth/Pkce.h"

#include <QCoreApplication>
#include <QUrlQuery>

namespace {

QString attemptError(const char* text)
{
    return QCoreApplication::translate("AuthService", text);
}

// The first query item of that name, decoded; nothing when there is none.
std::optional<QString> firstQueryItem(const QUrlQuery& query, const QString& name)
{
    for (const auto& [itemName, value] : query.queryItems(QUrl::FullyDecoded)) {
        if (itemName == name) {
            return value;
        }
    }
    return std::nullopt;
}

} // namespace

BrowserSignIn::BrowserSignIn(UrlOpener& browser, AuthConfiguration configuration, QObject* parent)
    : QObject(parent), m_browser(&browser), m_configuration(std::move(configuration))
{
    m_loginTimeout.setSingleShot(true);
    m_loginTimeout.setInterval(m_configuration.loginTimeout);
    connect(&m_loginTimeout, &QTimer::timeout, this, &BrowserSignIn::timedOut);
    m_manualAddressDelay.setSingleShot(true);
    m_manualAddressDelay.setInterval(m_configuration.manualAddressDelay);
    connect(&m_manualAddressDelay, &QTimer::timeout, this, &BrowserSignIn::offerAttemptAddress);
    connect(&browser, &UrlOpener::openFinished, this, &BrowserSignIn::handleBrowserVerdict);
}

std::optional<QUrl> BrowserSignIn::authorizationURL(const QString& challenge, const QString& state) const
{
    auto url = accountWebURL(m_configuration.issuerURL + QStringLiteral("/auth"));
    if (!url) {
        return std::nullopt;
    }
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("client_id"), QLatin1String(AuthService::kClientID));
    query.addQueryItem(QStringLiteral("redirect_uri"), m_configuration.redirectURI());
    query.addQueryItem(QStringLiteral("response_type"), QStringLiteral("code"));
    query.addQueryItem(QStringLiteral("scope"), QLatin1String(AuthService::kScope));
    query.addQueryItem(QStringLiteral("code_challenge"), challenge);
    query.addQueryItem(QStringLiteral("code_challenge_method"), QStringLiteral("S256"));
    query.addQueryItem(QStringLiteral("prompt"), QStringLiteral("select_account"));
    query.addQueryItem(QStringLiteral("state"), state);
    // Reserved characters inside values (":" and "/" of the redirect URI) are encoded too.
    QUrlQuery encoded;
    for (const auto& [name, value] : query.queryItems(QUrl::FullyDecoded)) {
        encoded.addQueryItem(name, QString::fromLatin1(QUrl::toPercentEncoding(value)));
    }
    url->setQuery(encoded.query(QUrl::FullyEncoded), QUrl::StrictMode);
    return url;
}

std::optional<QUrl> BrowserSignIn::beginAttempt()
{
    m_codeVerifier = Pkce::generateCodeVerifier();
    m_state = Pkce::generateState();
    return authorizationURL(Pkce::generateCodeChallenge(*m_codeVerifier), *m_state);
}

void BrowserSignIn::start()
{
    Q_EMIT manualAddressChanged(std::nullopt);
    m_loginTimeout.stop();
    m_manualAddressDelay.stop();
    const auto url = beginAttempt();
    if (!url) {
        endAttempt();
        qCWarning(lcAuth) << "AuthService: the issuer address does not form an authorisation URL";
        return;
    }
    // The query (challenge and state) stays out of the log.
    qCInfo(lcAuth).noquote() << QStringLiteral("AuthService: открываем OAuth session → %1")
                                    .arg(url->toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo));
    if (!m_browser || !m_browser->open(*url, {QStringLiteral("https"), QStringLiteral("http")})) {
        browserNotOpened();
        return;
    }
    m_attemptURL = url;
    Q_EMIT awaitingChanged(true);
    m_loginTimeout.start();
    m_manualAddressDelay.start();
}

// No redirect yet: the page may never have been shown. Its address, copied into any browser,
// finishes the same attempt.
void BrowserSignIn::offerAttemptAddress()
{
    if (!m_state || !m_attemptURL) {
        return;
    }
    qCInfo(lcAuth) << "AuthService: no redirect yet; the sign-in address is offered to be copied";
    Q_EMIT manualAddressChanged(m_attemptURL);
}

// The desktop's launcher may report only after a moment that it found no browser. Its verdict
// counts for the attempt whose page it was asked to open, and only while that attempt waits.
void BrowserSignIn::handleBrowserVerdict(const QUrl& url, bool opened)
{
    if (opened || !m_state || firstQueryItem(QUrlQuery(url), QStringLiteral("state")) != m_state) {
        return;
    }
    browserNotOpened();
}

// Whether the browser was refused at once or failed a moment later, the attempt ends and nothing
// is waited for any more.
void BrowserSignIn::browserNotOpened()
{
    m_loginTimeout.stop();
    endAttempt();
    Q_EMIT awaitingChanged(false);
    Q_EMIT failed(attemptError(QT_TRANSLATE_NOOP(
        "AuthService", "Не удалось открыть браузер. Откройте адрес ниже в любом браузере.")));
    // The page that failed to open is not offered again: its attempt is over. The address
    // offered belongs to an attempt of its own.
    const std::optional<QUrl> manual = beginAttempt();
    if (!manual) {
        endAttempt();
        return;
    }
    qCInfo(lcAuth) << "AuthService: no browser opened; the sign-in address is offered to be copied";
    Q_EMIT manualAddressChanged(manual);
}

void BrowserSignIn::cancel()
{
    m_loginTimeout.stop();
    endAttempt();
    Q_EMIT awaitingChanged(false);
    Q_EMIT manualAddressChanged(std::nullopt);
}

void BrowserSignIn::endAttempt()
{
    m_manualAddressDelay.stop();
    m_codeVerifier.reset();
    m_state.reset();
    m_attemptURL.reset();
}

// The wait ends and says what happened; the attempt itself stays good through its address, which
// someone may be finishing in another browser.
void BrowserSignIn::timedOut()
{
    Q_EMIT awaitingChanged(false);
    Q_EMIT failed(attemptError(QT_TRANSLATE_NOOP(
        "AuthService", "Браузер не вернул ответ за минуту — вход не завершён. Откройте адрес ниже в любом "
                       "браузере или попробуйте ещё раз.")));
    qCWarning(lcAuth) << "AuthService: таймаут ожидания OAuth callback";
    offerAttemptAddress();
}

void BrowserSignIn::handleCallback(const QUrl& url)
{
    Q_EMIT awaitingChanged(false);
    m_loginTimeout.stop();

    // QUrl keeps the scheme in lower case, whatever case the configured one has.
    if (url.scheme().isEmpty() ||
        url.scheme().compare(m_configuration.redirectScheme, Qt::CaseInsensitive) != 0) {
        return;
    }
    if (url.host() != QLatin1String("oauth") || url.path() != QLatin1String("/callback")) {
        qCInfo(lcAuth)
            << "AuthService: ignored a URL of the application's scheme that is not the sign-in redirect";
        return;
    }
    const QUrlQuery query(url);
    const auto code = firstQueryItem(query, QStringLiteral("code"));
    if (!code || code->isEmpty() || !m_codeVerifier || !m_state) {
        return;
    }
    if (firstQueryItem(query, QStringLiteral("state")) != m_state) {
        qCWarning(lcAuth)
            << "AuthService: ignored a sign-in redirect whose state belongs to no attempt of ours";
        return;
    }
    const QString verifier = *m_codeVerifier;
    endAttempt();
    Q_EMIT manualAddressChanged(std::nullopt);
    qCInfo(lcAuth) << "AuthService: получен callback, обмениваем code на токены";
    Q_EMIT codeReceived(*code, verifier);
}
