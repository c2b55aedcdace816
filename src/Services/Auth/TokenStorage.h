#pragma once

#include "Core/Base/Result.h"
#include "Platform/SecretStore.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <optional>

class CachedSecretStore;
class DesktopNotifier;
class UserDefaults;

// Keeps the account session between launches, each value under "io.kestro.macos." followed by
// its key. The three tokens and their expiry are secrets and live only in the Secret Service;
// the e-mail, the display name and its source are preferences.
//
// The Secret Service answers asynchronously, so preload() reads the secret keys once at start-up
// into the secret store's memory; afterwards load() answers from that memory and save() and
// remove() change it at once and write through to the service in the background, one value after
// the other. A write the service refuses leaves it as it was and ends writing to it for this run:
// where no keyring exists yet, the first write of a sign-in makes the service ask the user to
// create one, and a user who dismissed that prompt is not asked again for each further value or
// at each token refresh. The session then lives in memory until the application quits, which is
// logged once. Without a Secret Service the session lives in memory only, the user is told so
// once, and nothing secret is ever written to a plain file.
//
// The secret store is not touched at all at the start of a profile that never kept a session
// (mayHoldSession()): on KDE the first touch of a new profile's wallet opens the wallet's set-up
// wizard, which, opened before the main window, ended up behind it, and the wallet answered
// nothing until it was found. Its first touch is then the sign-in's first save, with the window on
// screen. A preference (never a secret) marks that a secret was saved and the refresh token not
// removed since.
//
// Older builds kept secrets in the preferences. preload() moves such a value into the Secret
// Service and removes the plain copy once the service holds it; a save or remove of a secret key
// also removes any plain copy. Nothing here ever writes a secret to the preferences. Main thread
// only.
class TokenStorage : public QObject
{
    Q_OBJECT

public:
    static constexpr auto kPrefix = "io.kestro.macos.";
    // The preference that marks a session saved in the secret store.
    static constexpr auto kSessionKeptKey = "sessionKept";

    // The stores and the notifier are not owned and must outlive this object.
    TokenStorage(CachedSecretStore& secrets, UserDefaults& defaults, DesktopNotifier& notifier,
                 QObject* parent = nullptr);

    static const QStringList& secretKeys();
    static bool isSecretKey(const QString& key);
    static QString storedName(const QString& key);
    // The names the secret keys are kept under in the secret store.
    static QStringList storedSecretNames();

    // Whether an earlier run may have left a session in the secret store: the marker a save of a
    // secret leaves, or, from builds before it, the account's e-mail or name or a secret kept in
    // the preferences.
    static bool mayHoldSession(const UserDefaults& defaults);

    // Reads the secret keys into the secret store's memory where mayHoldSession(); else takes
    // them as holding nothing.
    QCoro::Task<> preload();

    void save(const QString& value, const QString& key);
    // The stored value (an empty text is a value), or nothing.
    std::optional<QString> load(const QString& key) const;
    // Removing a value that is not there is no error.
    void remove(const QString& key);

private:
    static constexpr auto kRefreshTokenKey = "refreshToken";
    // The preferences a signed-in session of earlier builds left.
    static constexpr auto kUserEmailKey = "userEmail";
    static constexpr auto kUserNameKey = "userName";
    static constexpr auto kUserNameSourceKey = "userNameSource";

    QCoro::Task<> moveIntoSecretService(QString name);
    void markSessionKept();
    void removePlainCopy(const QString& name);
    void reportFailure(QCoro::Task<Result<void, SecretStoreError>> write, const QString& key);
    void tellSessionNotKept();

    QPointer<CachedSecretStore> m_secrets;
    UserDefaults& m_defaults;
    QPointer<DesktopNotifier> m_notifier;
};
