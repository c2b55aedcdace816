/*
 * Passes values and calls through to the session without keeping copies, and derives from them the
 * name to show, the initials and the account page address. Changes of the session and of the usage
 * source both end in a queued changed(), so listeners run only after the code that reported the
 * change has returned to the event loop. The session is held by reference and must outlive this
 * object.
 */
#include "Features/Account/AccountViewModel.h"

#include "Core/Base/GraphemeCount.h"
#include "Core/Protocols/UsageProviding.h"
#include "Core/Protocols/UserSessionDisplaying.h"

#include <QStringList>

namespace {

// Spaces and tabs, not line breaks.
bool isHorizontalSpace(QChar c)
{
    // The category covers more than the plain space, for example the no-break space.
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

QString trimmedHorizontally(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isHorizontalSpace(text.at(start))) {
        ++start;
    }
    // Bounded by start, so a text of spaces alone ends as an empty string.
    while (end > start && isHorizontalSpace(text.at(end - 1))) {
        --end;
    }
    return text.mid(start, end - start);
}

// Looks at the first two entries only, and an empty one among them is not replaced by a later one:
// "a..b" split at dots is "a", "", "b" and gives "A".
QString initialsOf(const QStringList& words)
{
    QString result;
    for (const QString& word : words.mid(0, 2)) {
        if (!word.isEmpty()) {
            // One letter may become two when upper-cased.
            result += leftGraphemes(word, 1).toUpper();
        }
    }
    return result;
}

} // namespace

AccountViewModel::AccountViewModel(UserSessionDisplaying& auth, UsageProviding& usage, QString authIssuerURL,
                                   QObject* parent)
    : QObject(parent), m_auth(auth), m_authIssuerURL(std::move(authIssuerURL))
{
    // The signal is posted to this object, and Qt discards the posted call if the object is
    // destroyed first.
    auth.observeChanges(
        this, [this] { QMetaObject::invokeMethod(this, &AccountViewModel::changed, Qt::QueuedConnection); });
    const auto forward = [this] { Q_EMIT changed(); };
    connect(&usage, &UsageProviding::usageChanged, this, forward, Qt::QueuedConnection);
    connect(&usage, &UsageProviding::sessionsChanged, this, forward, Qt::QueuedConnection);
    connect(&usage, &UsageProviding::isLoadingChanged, this, forward, Qt::QueuedConnection);
    connect(&usage, &UsageProviding::loadErrorChanged, this, forward, Qt::QueuedConnection);
}

std::optional<QString> AccountViewModel::userEmail() const
{
    return m_auth.userEmail();
}

std::optional<QString> AccountViewModel::userName() const
{
    return m_auth.userName();
}

QString AccountViewModel::displayName() const
{
    if (const auto name = userName(); name && !name->isEmpty()) {
        return *name;
    }
    if (const auto email = userEmail()) {
        return *email;
    }
    return QStringLiteral("—");
}

QString AccountViewModel::initials() const
{
    return initials(userName(), userEmail());
}

// A name of blanks alone yields no initials and falls through to the e-mail address, where a local
// part "jane.doe" gives "JD". With neither value, the "?" passes both splits unchanged and is
// returned.
QString AccountViewModel::initials(const std::optional<QString>& name, const std::optional<QString>& email)
{
    if (name) {
        const QStringList words = trimmedHorizontally(*name).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (const QString result = initialsOf(words); !result.isEmpty()) {
            return result;
        }
    }
    const QString source = email.value_or(QStringLiteral("?"));
    const QString local = source.section(QLatin1Char('@'), 0, 0);
    return initialsOf(local.split(QLatin1Char('.'), Qt::KeepEmptyParts));
}

std::optional<QUrl> AccountViewModel::accountConsoleURL() const
{
    return accountConsoleURL(m_authIssuerURL);
}

// An issuer ending in "/realms/x/protocol/openid-connect" becomes one ending in
// "/realms/x/account/"; one without that part just gets "/account/" appended.
std::optional<QUrl> AccountViewModel::accountConsoleURL(const QString& issuer)
{
    QString address = issuer;
    address.remove(QStringLiteral("/protocol/openid-connect"));
    address += QStringLiteral("/account/");
    // Strict mode rejects a malformed address instead of repairing it. A relative address still
    // counts as valid, so the caller has to test for that before opening it.
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid()) {
        return std::nullopt;
    }
    return url;
}

QCoro::Task<Result<void, ProfileUpdateError>> AccountViewModel::updateName(QString name)
{
    co_return co_await m_auth.updateName(name);
}

void AccountViewModel::signOut()
{
    m_auth.logout();
}
