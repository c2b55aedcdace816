#include "Platform/Linux/KeychainSecretStore.h"

#include "QStringPrinter.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QDBusConnection>
#include <QDBusConnectionInterface>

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
