#include "Services/Auth/TokenStorage.h"

#include "Platform/CachedSecretStore.h"
#include "Platform/Fake/FakeDesktopNotifier.h"
#include "Platform/Fake/MemorySecretStore.h"
#include "Platform/UserDefaults.h"

#include <QCoroTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString kRefresh = QStringLiteral("io.kestro.macos.refreshToken");

class TokenStorageTest : public ::testing::Test
{
protected:
    // What the Secret Service holds once the background writes have arrived.
    std::optional<QString> settledSecret(const QString& name)
    {
        QCoro::waitFor(QCoro::sleepFor(std::chrono::milliseconds(0)));
        return m_keychain.storedValue(name);
    }

    QTemporaryDir m_dir;
    UserDefaults m_defaults{m_dir.filePath(QStringLiteral("Kestro.conf"))};
    MemorySecretStore m_keychain;
    CachedSecretStore m_secrets{m_keychain};
    FakeDesktopNotifier m_notifier;
    TokenStorage m_storage{m_secrets, m_defaults, m_notifier};
};

TEST_F(TokenStorageTest, SecretsGoToTheSecretServiceAndTheRestToThePreferences)
{
    QCoro::waitFor(m_storage.preload());
    m_storage.save(QStringLiteral("r1"), QStringLiteral("refreshToken"));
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

    m_storage.save(QString(), QStringLiteral("refreshToken"));
    EXPECT_EQ(m_storage.load(QStringLiteral("refreshToken")), QString());

    m_storage.remove(QStringLiteral("refreshToken"));
    EXPECT_FALSE(m_storage.load(QStringLiteral("refreshToken")));
    EXPECT_FALSE(settledSecret(kRefresh));
}

TEST_F(TokenStorageTest, PreloadRestoresWhatTheSecretServiceHolds)
{
    m_keychain.setStoredValue(kRefresh, QStringLiteral("stored"));
    m_keychain.setStoredValue(QStringLiteral("io.kestro.macos.tokenExpiry"), QStringLiteral("1.0"));

    QCoro::waitFor(m_storage.preload());

    EXPECT_EQ(m_storage.load(QStringLiteral("refreshToken")), QStringLiteral("stored"));
    EXPECT_EQ(m_storage.load(QStringLiteral("tokenExpiry")), QStringLiteral("1.0"));
    EXPECT_FALSE(m_storage.load(QStringLiteral("accessToken")));
}

TEST_F(TokenStorageTest, MovesAPlainValueOfAnOlderBuildIntoTheSecretService)
{
    m_defaults.setValue(kRefresh, QStringLiteral("legacy"));

    QCoro::waitFor(m_storage.preload());

    EXPECT_EQ(m_storage.load(QStringLiteral("refreshToken")), QStringLiteral("legacy"));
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
    m_keychain.failEveryCall(SecretStoreError::AccessDenied);

    QCoro::waitFor(m_storage.preload());

    EXPECT_EQ(m_storage.load(QStringLiteral("refreshToken")), QStringLiteral("legacy"));
    EXPECT_EQ(m_defaults.stringValue(kRefresh), QStringLiteral("legacy"));
}

TEST_F(TokenStorageTest, WithoutASecretServiceTheSessionIsKeptInMemoryAndTheUserToldOnce)
{
    m_keychain.failEveryCall(SecretStoreError::Unavailable);
    m_defaults.setValue(kRefresh, QStringLiteral("legacy"));

    QCoro::waitFor(m_storage.preload());
    m_storage.save(QStringLiteral("access"), QStringLiteral("accessToken"));
    m_storage.save(QStringLiteral("new"), QStringLiteral("refreshToken"));

    EXPECT_EQ(m_storage.load(QStringLiteral("accessToken")), QStringLiteral("access"));
    EXPECT_EQ(m_notifier.shown().size(), 1);
    // Nothing secret is written in the clear, and a save drops an older build's plain copy.
    EXPECT_FALSE(m_defaults.contains(QStringLiteral("io.kestro.macos.accessToken")));
    EXPECT_FALSE(m_defaults.contains(kRefresh));
}

} // namespace
