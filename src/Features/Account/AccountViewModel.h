#pragma once

#include "Core/Base/Result.h"
#include "Core/Protocols/ProfileUpdateError.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <optional>

class UsageProviding;
class UserSessionDisplaying;

// The account sheet's view of the signed-in session: the e-mail address, the name, the name to
// show and the initials of the avatar, the identity server's account page, renaming and
// sign-out. Every value is read from the session when asked; every change of the session or of
// the usage figures is passed on as changed(), on a later turn of the event loop. Main thread only.
class AccountViewModel : public QObject
{
    Q_OBJECT

public:
    // The account page lives under authIssuerURL.
    AccountViewModel(UserSessionDisplaying& auth, UsageProviding& usage, QString authIssuerURL,
                     QObject* parent = nullptr);

    std::optional<QString> userEmail() const;
    std::optional<QString> userName() const;
    // The name when it is set and not empty, else the e-mail address (even an empty one), else "—".
    QString displayName() const;
    // Up to two upper-cased first letters of the name's words, else of the e-mail's local part
    // split at dots, else "?".
    QString initials() const;
    // The issuer address without "/protocol/openid-connect", followed by "/account/".
    std::optional<QUrl> accountConsoleURL() const;

    static QString initials(const std::optional<QString>& name, const std::optional<QString>& email);
    static std::optional<QUrl> accountConsoleURL(const QString& issuer);

    // Hands the name to the session as typed; the session trims and checks it.
    QCoro::Task<Result<void, ProfileUpdateError>> updateName(QString name);
    void signOut();

signals:
    void changed();

private:
    UserSessionDisplaying& m_auth;
    QString m_authIssuerURL;
};
