#include "Platform/Linux/KeychainSecretStore.h"

#include "QStringPrinter.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QEventLoop>

#include <qt6keychain/keychain.h>

#include <gtest/gtest.h>

namespace {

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

// One item read or written straight through qtkeychain, under the given service, as the desktop's
// prompts and an earlier build see it.
std::optional<QString> rawRead(const QString& service, const QString& key)
{
    QKeychain::ReadPasswordJob job(service);
    job.setAutoDelete(false);
    job.setKey(key);
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec();
    return job.error() == QKeychain::NoError ? std::optional(job.textData()) : std::nullopt;
}

bool rawWrite(const QString& service, const QString& key, const QString& value)
{
    QKeychain::WritePasswordJob job(service);
    job.setAutoDelete(false);
    job.setKey(key);
    job.setTextData(value);
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec();
    return job.error() == QKeychain::NoError;
}

// The items go under the application's name, which a wallet's prompt shows ("Kestro"), and an
// item an earlier build kept under its key as the service is found and moved, only when asked to.
TEST(KeychainSecretStoreTest, ItemsLiveUnderTheApplicationsNameAndEarlierOnesAreMoved)
{
    if (!secretServiceRuns()) {
        GTEST_SKIP() << "no Secret Service on the session bus";
    }
    const QString key = QStringLiteral("io.kestro.test.p%1.moved").arg(QCoreApplication::applicationPid());
    KeychainSecretStore store;
    ASSERT_TRUE(QCoro::waitFor(store.write(key, QStringLiteral("new"))));
    EXPECT_EQ(rawRead(QStringLiteral("Kestro"), key), QStringLiteral("new"));
    EXPECT_FALSE(rawRead(key, key));
    ASSERT_TRUE(QCoro::waitFor(store.remove(key)));

    ASSERT_TRUE(rawWrite(key, key, QStringLiteral("earlier")));
    EXPECT_EQ(QCoro::waitFor(store.read(key)).error(), SecretStoreError::NotFound)
        << "earlier items are looked for only when asked";
    KeychainSecretStore moving(true);
    EXPECT_EQ(QCoro::waitFor(moving.read(key)), QStringLiteral("earlier"));
    EXPECT_EQ(rawRead(QStringLiteral("Kestro"), key), QStringLiteral("earlier"));
    EXPECT_FALSE(rawRead(key, key));
    EXPECT_EQ(QCoro::waitFor(store.read(key)), QStringLiteral("earlier"));

    ASSERT_TRUE(QCoro::waitFor(moving.remove(key)));
    EXPECT_FALSE(rawRead(QStringLiteral("Kestro"), key));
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
