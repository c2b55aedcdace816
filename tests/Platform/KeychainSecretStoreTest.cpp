#include "Platform/Linux/KeychainSecretStore.h"

#include "QStringPrinter.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr int kToolCeilingMs = 20000;

const QStringList kSecretServiceNames{QStringLiteral("org.freedesktop.secrets"),
                                      QStringLiteral("org.kde.kwalletd6"),
                                      QStringLiteral("org.kde.kwalletd5")};

bool secretServiceRuns()
{
    const QDBusConnection bus = QDBusConnection::sessionBus();
    return bus.isConnected() && bus.interface()->isServiceRegistered(kSecretServiceNames.first());
}

// True when no secret service runs and the bus could not start one either.
bool noSecretServiceAtAll()
{
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return false;
    }
    const QStringList startable = bus.interface()->activatableServiceNames();
    for (const QString& name : kSecretServiceNames) {
        if (bus.interface()->isServiceRegistered(name) || startable.contains(name)) {
            return false;
        }
    }
    return true;
}

TEST(KeychainSecretStoreTest, WritesReadsAndRemovesAnItemInTheSecretService)
{
    if (!secretServiceRuns()) {
        GTEST_SKIP() << "no Secret Service on the session bus";
    }
    KeychainSecretStore store;
    const QString key = QStringLiteral("io.kestro.test.p%1.token").arg(QCoreApplication::applicationPid());
    const QString value = QStringLiteral("t\u00f6ken with spaces & symbols");

    ASSERT_TRUE(QCoro::waitFor(store.write(key, value)));
    EXPECT_EQ(QCoro::waitFor(store.read(key)), value);

    ASSERT_TRUE(QCoro::waitFor(store.write(key, QStringLiteral("replaced"))));
    EXPECT_EQ(QCoro::waitFor(store.read(key)), QStringLiteral("replaced"));

    ASSERT_TRUE(QCoro::waitFor(store.remove(key)));
    EXPECT_EQ(QCoro::waitFor(store.read(key)).error(), SecretStoreError::NotFound);
    EXPECT_TRUE(QCoro::waitFor(store.remove(key))) << "removing what is not there succeeds";
}

// A store that goes while its job is still at the service answers its caller all the same, and a
// store made afterwards works on.
TEST(KeychainSecretStoreTest, AStoreThatGoesWhileItsJobRunsAnswersAndTheNextOneWorks)
{
    if (!secretServiceRuns()) {
        GTEST_SKIP() << "no Secret Service on the session bus";
    }
    const QString key = QStringLiteral("io.kestro.test.p%1.gone").arg(QCoreApplication::applicationPid());
    auto store = std::make_unique<KeychainSecretStore>();
    auto reading = store->read(key);
    store.reset();
    EXPECT_FALSE(QCoro::waitFor(std::move(reading))) << "nothing is stored under the key";

    KeychainSecretStore next;
    ASSERT_TRUE(QCoro::waitFor(next.write(key, QStringLiteral("v"))));
    EXPECT_EQ(QCoro::waitFor(next.read(key)), QStringLiteral("v"));
    EXPECT_TRUE(QCoro::waitFor(next.remove(key)));
}

// One item read or written straight in the Secret Service with libsecret's own tool, as qtkeychain
// keeps it (its schema and attributes), so as the desktop's prompts and an earlier build see it.
// Not through qtkeychain in this process: the store's jobs use libsecret on a thread of their own.
std::optional<QString> rawRead(const QString& service, const QString& key)
{
    QProcess tool;
    tool.start(QStringLiteral("secret-tool"),
               {QStringLiteral("lookup"), QStringLiteral("server"), service, QStringLiteral("user"), key});
    if (!tool.waitForFinished(kToolCeilingMs) || tool.exitCode() != 0) {
        return std::nullopt;
    }
    return QString::fromUtf8(tool.readAllStandardOutput());
}

bool rawWrite(const QString& service, const QString& key, const QString& value)
{
    QProcess tool;
    tool.start(QStringLiteral("secret-tool"),
               {QStringLiteral("store"), QStringLiteral("--label=") + service, QStringLiteral("xdg:schema"),
                QStringLiteral("org.qt.keychain"), QStringLiteral("server"), service, QStringLiteral("user"),
                key, QStringLiteral("type"), QStringLiteral("plaintext")});
    tool.write(value.toUtf8());
    tool.closeWriteChannel();
    return tool.waitForFinished(kToolCeilingMs) && tool.exitCode() == 0;
}

// The items go under the application's name, which a wallet's prompt shows ("Kestro"), and every
// item an earlier build kept under its key as the service is moved there when read, whatever else
// the profile holds; an item already under the application's name never reaches the earlier one.
TEST(KeychainSecretStoreTest, ItemsLiveUnderTheApplicationsNameAndEarlierOnesAreMoved)
{
    if (!secretServiceRuns()) {
        GTEST_SKIP() << "no Secret Service on the session bus";
    }
    const QString prefix = QStringLiteral("io.kestro.test.p%1.").arg(QCoreApplication::applicationPid());
    const QString key = prefix + QStringLiteral("moved");
    KeychainSecretStore store;
    ASSERT_TRUE(QCoro::waitFor(store.write(key, QStringLiteral("new"))));
    EXPECT_EQ(rawRead(QStringLiteral("Kestro"), key), QStringLiteral("new"));
    EXPECT_FALSE(rawRead(key, key));
    ASSERT_TRUE(rawWrite(key, key, QStringLiteral("stale")));
    EXPECT_EQ(QCoro::waitFor(store.read(key)), QStringLiteral("new"));
    EXPECT_EQ(rawRead(key, key), QStringLiteral("stale")) << "the earlier service is not asked";
    ASSERT_TRUE(QCoro::waitFor(store.remove(key)));
    EXPECT_FALSE(rawRead(QStringLiteral("Kestro"), key));
    EXPECT_FALSE(rawRead(key, key)) << "removing removes the earlier item too";

    // An earlier build's items (its refresh token and its access token), with nothing of them
    // under the application's name yet.
    const QStringList earlierKeys{prefix + QStringLiteral("refreshToken"),
                                  prefix + QStringLiteral("accessToken")};
    for (const QString& earlier : earlierKeys) {
        ASSERT_TRUE(rawWrite(earlier, earlier, earlier + QStringLiteral("-value")));
    }
    KeychainSecretStore next;
    for (const QString& earlier : earlierKeys) {
        SCOPED_TRACE(earlier.toStdString());
        EXPECT_EQ(QCoro::waitFor(next.read(earlier)), earlier + QStringLiteral("-value"));
        EXPECT_EQ(rawRead(QStringLiteral("Kestro"), earlier), earlier + QStringLiteral("-value"));
        EXPECT_FALSE(rawRead(earlier, earlier));
        EXPECT_EQ(QCoro::waitFor(store.read(earlier)), earlier + QStringLiteral("-value"));
        ASSERT_TRUE(QCoro::waitFor(next.remove(earlier)));
        EXPECT_FALSE(rawRead(QStringLiteral("Kestro"), earlier));
    }
}

TEST(KeychainSecretStoreTest, WithoutASecretServiceEveryCallReportsUnavailable)
{
    if (!noSecretServiceAtAll()) {
        GTEST_SKIP() << "a Secret Service runs or can be started on this bus";
    }
    KeychainSecretStore store;
    const QString key = QStringLiteral("io.kestro.test.p%1.absent").arg(QCoreApplication::applicationPid());

    EXPECT_EQ(QCoro::waitFor(store.read(key)).error(), SecretStoreError::Unavailable);
    EXPECT_EQ(QCoro::waitFor(store.write(key, QStringLiteral("value"))).error(),
              SecretStoreError::Unavailable);
    EXPECT_EQ(QCoro::waitFor(store.remove(key)).error(), SecretStoreError::Unavailable);
}

} // namespace
