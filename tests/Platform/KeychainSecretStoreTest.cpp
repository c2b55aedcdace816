#include "Platform/Linux/KeychainSecretStore.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>

#include <gtest/gtest.h>

namespace {

template <typename T>
T await(QCoro::Task<T>&& task)
{
    return QCoro::waitFor(std::move(task));
}

bool secretServiceRuns()
{
    const QDBusConnection bus = QDBusConnection::sessionBus();
    return bus.isConnected() &&
           bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.secrets"));
}

TEST(KeychainSecretStoreTest, WritesReadsAndRemovesAnItemInTheSecretService)
{
    if (!secretServiceRuns()) {
        GTEST_SKIP() << "no Secret Service on the session bus";
    }
    KeychainSecretStore store;
    const QString key = QStringLiteral("io.kestro.test.p%1.token").arg(QCoreApplication::applicationPid());
    const QString value = QStringLiteral("t\u00f6ken with spaces & symbols");

    ASSERT_TRUE(await(store.write(key, value)));
    EXPECT_EQ(await(store.read(key)), value);

    ASSERT_TRUE(await(store.write(key, QStringLiteral("replaced"))));
    EXPECT_EQ(await(store.read(key)), QStringLiteral("replaced"));

    ASSERT_TRUE(await(store.remove(key)));
    EXPECT_EQ(await(store.read(key)).error(), SecretStoreError::NotFound);
    EXPECT_TRUE(await(store.remove(key))) << "removing what is not there succeeds";
}

} // namespace
