/*
 * Checks where TokenStorage puts each value and what survives a restart, a refusal or a missing
 * secret service. Secrets pass from TokenStorage through CachedSecretStore, which answers loads
 * from memory and writes to the MemorySecretStore in the background; other values go to
 * UserDefaults. A test therefore runs preload() to its end first, then saves or loads, and lets
 * the background writes settle before it looks into the keychain. A restart is played by building
 * a new cache and storage over the same keychain and preferences.
 */
#include "Services/Auth/TokenStorage.h"

#include "Platform/CachedSecretStore.h"
#include "Platform/Fake/FakeDesktopNotifier.h"
#include "Platform/Fake/MemorySecretStore.h"
#include "Platform/UserDefaults.h"

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The full name under which the short key refreshToken is stored, the same in the preferences and
// in the secret store. load(), save() and remove() take the short key.
const QString kRefresh = QStringLiteral("io.kestro.macos.refreshToken");

class TokenStorageTest : public ::testing::Test
{
protected:
    // What the Secret Service holds once the background writes have arrived.
    std::optional<QString> settledSecret(const QString& name)
    {
        // save() returns before its write arrives, so a direct look into the keychain could still
        // find the old value. qWaitFor runs the event loop that lets the writes proceed.
        EXPECT_TRUE(QTest::qWaitFor([this] { return !m_secrets.isWritingThrough(); }));
        return m_keychain.storedValue(name);
    }

    // The order of these members matters: each is built from those above it and destroyed before
    // them, so the storage goes before the stores it refers to.
    QTemporaryDir m_dir;
    UserDefaults m_defaults{m_dir.filePath(QStringLiteral("Kestro.conf"))};
    MemorySecretStore m_keychain;
    CachedSecretStore m_secrets{m_keychain};
    FakeDesktopNotifier m_notifier;
    TokenStorage m_storage{m_secrets, m_defaults, m_notifier};
};

TEST_F(TokenStorageTest, SecretsGoToTheSecretServiceAndTheRestToThePreferences)
{
    // preload() is a coroutine; waitFor runs the event loop until it has finished.
    QCoro::waitFor(m_storage.preload());
    m_storage.save(QStringLiteral("r1"), QStringLiteral("refreshToken"));
    // A second save of the same key replaces the first, in memory and in the service.
    m_storage.save(QStringLiteral("r2"), QStringLiteral("refreshToken"));
    m_storage.save(QStringLiteral("a@b.c"), QStringLiteral("userEmail"));

    EXPECT_EQ(m_storage.load(QStringLiteral("refreshToken")), QStringLiteral("r2"));
    EXPECT_EQ(settledSecret(kRefresh), QStringLiteral("r2"));
    EXPECT_FALSE(m_defaults.contains(kRefresh));
    EXPECT_EQ(m_defaults.stringValue(QStringLiteral("io.kestro.macos.userEmail")), QStringLiteral("a@b.c"));
    EXPECT_FALSE(m_keychain.storedValue(QStringLiteral("io.kestro.macos.userEmail")));
}

TEST_F(TokenStorageTest, AnEmptyTextIsAValueAndRemovingTheAbsentIsNoError)
{
    QCoro::waitFor(m_storage.preload());
    EXPECT_FALSE(m_storage.load(QStringLiteral("idToken")));
    m_storage.remove(QStringLiteral("idToken"));

    // A null QString is saved as a value, so load() returns a filled optional holding an empty
    // text. After remove() the optional itself is empty, which is how callers tell the two apart.
    m_storage.save(QString(), QStringLiteral("refreshToken"));
    EXPECT_EQ(m_storage.load(QStringLiteral("refreshToken")), QString());

    m_storage.remove(QStringLiteral("refreshToken"));
    EXPECT_FALSE(m_storage.load(QStringLiteral("refreshToken")));
    EXPECT_FALSE(settledSecret(kRefresh));
}

TEST_F(TokenStorageTest, PreloadRestoresWhatTheSecretServiceHolds)
{
    // As the run that saved them left the preferences.
    m_defaults.setValue(QStringLiteral("io.kestro.macos.sessionKept"), true);
    m_keychain.setStoredValue(kRefresh, QStringLiteral("stored"));
    m_keychain.setStoredValue(QStringLiteral("io.kestro.macos.tokenExpiry"), QStringLiteral("1.0"));

    QCoro::waitFor(m_storage.preload());

    EXPECT_EQ(m_storage.load(QStringLiteral("refreshToken")), QStringLiteral("stored"));
    EXPECT_EQ(m_storage.load(QStringLiteral("tokenExpiry")), QStringLiteral("1.0"));
    EXPECT_FALSE(m_storage.load(QStringLiteral("accessToken")));
}

// On KDE the first touch of a new profile's wallet opens its set-up wizard: a profile that never kept
// a session leaves the secret store alone until the sign-in saves one.
TEST_F(TokenStorageTest, AProfileThatNeverKeptASessionLeavesTheSecretServiceAloneUntilTheFirstSave)
{
    // Seeded so that an unwanted read would show twice: in the read count and as a loaded token.
    m_keychain.setStoredValue(kRefresh, QStringLiteral("of another profile"));
    QCoro::waitFor(m_storage.preload());
    EXPECT_EQ(m_keychain.readCount(), 0);
    EXPECT_FALSE(m_storage.load(QStringLiteral("refreshToken")));
    EXPECT_FALSE(m_storage.load(QStringLiteral("accessToken")));

    // Besides storing the token, the first save leaves the trace in m_defaults that lets the next
    // start read the service.
    m_storage.save(QStringLiteral("r1"), QStringLiteral("refreshToken"));
    EXPECT_EQ(settledSecret(kRefresh), QStringLiteral("r1"));

    // The next start reads the session back.
    {
        // The new cache starts empty, so r1 can reach it only from the keychain.
        CachedSecretStore secrets(m_keychain);
        TokenStorage next(secrets, m_defaults, m_notifier);
        QCoro::waitFor(next.preload());
        EXPECT_GT(m_keychain.readCount(), 0);
        EXPECT_EQ(next.load(QStringLiteral("refreshToken")), QStringLiteral("r1"));
        next.remove(QStringLiteral("refreshToken"));
        // The removal is written in the background as well and has to arrive before this cache
        // goes out of scope.
        EXPECT_TRUE(QTest::qWaitFor([&secrets] { return !secrets.isWritingThrough(); }));
    }

    // Signed out: the start after leaves the service alone again.
    const int reads = m_keychain.readCount();
    CachedSecretStore secrets(m_keychain);
    TokenStorage afterSignOut(secrets, m_defaults, m_notifier);
    QCoro::waitFor(afterSignOut.preload());
    EXPECT_EQ(m_keychain.readCount(), reads);
}

// Earlier builds left no mark of their own: the account's e-mail or name in the preferences shows
// that one of them kept a session.
TEST_F(TokenStorageTest, ASessionOfAnEarlierBuildIsReadWhereItsAccountIsInThePreferences)
{
    // Each of the three keys has to be enough alone, so every pass gets new preferences; a trace
    // left by an earlier pass would hide a key that is not recognised.
    for (const char* key : {"userEmail", "userName", "userNameSource"}) {
        SCOPED_TRACE(key);
        QTemporaryDir dir;
        UserDefaults defaults(dir.filePath(QStringLiteral("Kestro.conf")));
        defaults.setValue(QStringLiteral("io.kestro.macos.") + QLatin1String(key), QStringLiteral("x"));
        m_keychain.setStoredValue(kRefresh, QStringLiteral("stored"));
        CachedSecretStore secrets(m_keychain);
        TokenStorage storage(secrets, defaults, m_notifier);
        QCoro::waitFor(storage.preload());
        EXPECT_EQ(storage.load(QStringLiteral("refreshToken")), QStringLiteral("stored"));
    }
}

TEST_F(TokenStorageTest, MovesAPlainValueOfAnOlderBuildIntoTheSecretService)
{
    // No session mark is set here: the plain copy alone is enough for the value to be taken over.
    m_defaults.setValue(kRefresh, QStringLiteral("legacy"));

    QCoro::waitFor(m_storage.preload());

    EXPECT_EQ(m_storage.load(QStringLiteral("refreshToken")), QStringLiteral("legacy"));
    // Read without settling first: the move has reached the service by the time preload() is done,
    // and only then may the plain copy go.
    EXPECT_EQ(m_keychain.storedValue(kRefresh), QStringLiteral("legacy"));
    EXPECT_FALSE(m_defaults.contains(kRefresh));
}

TEST_F(TokenStorageTest, TheSecretServiceWinsOverAPlainCopyWhichIsRemoved)
{
    m_keychain.setStoredValue(kRefresh, QStringLiteral("secret"));
    m_defaults.setValue(kRefresh, QStringLiteral("plain"));

    QCoro::waitFor(m_storage.preload());

    EXPECT_EQ(m_storage.load(QStringLiteral("refreshToken")), QStringLiteral("secret"));
    EXPECT_FALSE(m_defaults.contains(kRefresh));
}

TEST_F(TokenStorageTest, APlainCopyStaysWhenTheSecretServiceRefusesIt)
{
    m_defaults.setValue(kRefresh, QStringLiteral("legacy"));
    // The move fails, so the plain copy is the one lasting place the token has; dropping it would
    // lose the session at the next start.
    m_keychain.failEveryCall(SecretStoreError::AccessDenied);

    QCoro::waitFor(m_storage.preload());

    EXPECT_EQ(m_storage.load(QStringLiteral("refreshToken")), QStringLiteral("legacy"));
    EXPECT_EQ(m_defaults.stringValue(kRefresh), QStringLiteral("legacy"));
}

TEST_F(TokenStorageTest, WithoutASecretServiceTheSessionIsKeptInMemoryAndTheUserToldOnce)
{
    // Unlike a refusal, Unavailable stands for no service at all, and this is the case in which
    // the user gets a notification.
    m_keychain.failEveryCall(SecretStoreError::Unavailable);
    m_defaults.setValue(kRefresh, QStringLiteral("legacy"));

    QCoro::waitFor(m_storage.preload());
    m_storage.save(QStringLiteral("access"), QStringLiteral("accessToken"));
    m_storage.save(QStringLiteral("new"), QStringLiteral("refreshToken"));

    EXPECT_EQ(m_storage.load(QStringLiteral("accessToken")), QStringLiteral("access"));
    // The preload and both saves meet the failing store, yet one notification is shown.
    EXPECT_EQ(m_notifier.shown().size(), 1);
    // Nothing secret is written in the clear, and a save drops an older build's plain copy.
    EXPECT_FALSE(m_defaults.contains(QStringLiteral("io.kestro.macos.accessToken")));
    EXPECT_FALSE(m_defaults.contains(kRefresh));
}

TEST_F(TokenStorageTest, TheFirstSecretOfASignInGoesAloneAndTheOthersFollowOnceItIsStored)
{
    QCoro::waitFor(m_storage.preload());
    // The loop saves every secret without returning to the event loop, so the first write cannot
    // have finished when the count is taken.
    for (const QString& key : TokenStorage::secretKeys()) {
        m_storage.save(key + QStringLiteral("-value"), key);
    }

    // Where no keyring exists yet this write is the one that makes the service ask for a password.
    EXPECT_EQ(m_keychain.writeCount(), 1);
    for (const QString& key : TokenStorage::secretKeys()) {
        EXPECT_EQ(settledSecret(TokenStorage::storedName(key)), key + QStringLiteral("-value"));
    }
    // One write for each key: the held-back secrets are sent once, and the first is not repeated.
    EXPECT_EQ(m_keychain.writeCount(), TokenStorage::secretKeys().size());
    EXPECT_FALSE(m_secrets.isMemoryOnly());
}

// Collects the warnings logged while it exists.
class WarningCapture
{
public:
    WarningCapture()
    {
        s_warnings.clear();
        // Qt takes a plain function pointer here, so the lambda can capture nothing and has to
        // write to a static list. Messages of other levels are swallowed while the capture lives.
        m_previous =
            qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
                if (type == QtWarningMsg) {
                    s_warnings.append(text);
                }
            });
    }
    // Restored at the end of each pass, so captures must not overlap.
    ~WarningCapture() { qInstallMessageHandler(m_previous); }

    QStringList warnings() const { return s_warnings; }

private:
    static inline QStringList s_warnings;
    QtMessageHandler m_previous;
};

TEST_F(TokenStorageTest, ARefusedFirstWriteKeepsTheSessionInMemoryAndOffersTheServiceNothingMore)
{
    // A dismissed prompt reaches the application as any of these, depending on the service.
    for (const SecretStoreError refusal :
         {SecretStoreError::Failed, SecretStoreError::AccessDenied, SecretStoreError::NotFound}) {
        SCOPED_TRACE(int(refusal));
        // Local stores stand in for the fixture's, so the write count and the notifications start
        // from zero for each refusal.
        MemorySecretStore keychain;
        CachedSecretStore secrets(keychain);
        FakeDesktopNotifier notifier;
        TokenStorage storage(secrets, m_defaults, notifier);
        QCoro::waitFor(storage.preload());
        // Made after preload(), so the count covers the saves alone.
        WarningCapture capture;
        // Only the next call fails. Later writes would succeed, so a write count of one proves
        // that none was tried.
        keychain.failNextCall(refusal);

        for (const QString& key : TokenStorage::secretKeys()) {
            storage.save(key + QStringLiteral("-value"), key);
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return !secrets.isWritingThrough(); }));
        // A refresh later in the run.
        storage.save(QStringLiteral("refreshed"), QStringLiteral("accessToken"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !secrets.isWritingThrough(); }));

        EXPECT_EQ(keychain.writeCount(), 1);
        for (const QString& key : TokenStorage::secretKeys()) {
            // The refreshed access token has replaced the one saved in the loop; the other keys
            // keep their first value.
            const QString expected = key == QLatin1String("accessToken") ? QStringLiteral("refreshed")
                                                                         : key + QStringLiteral("-value");
            EXPECT_EQ(storage.load(key), expected);
            EXPECT_FALSE(keychain.storedValue(TokenStorage::storedName(key)));
            EXPECT_FALSE(m_defaults.contains(TokenStorage::storedName(key)));
        }
        // One warning for the whole run, not one for each key or for the later refresh.
        EXPECT_EQ(capture.warnings().size(), 1) << capture.warnings().join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(notifier.shown().isEmpty());
    }
}

} // namespace
