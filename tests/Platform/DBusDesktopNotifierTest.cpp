#include "Platform/Linux/DBusDesktopNotifier.h"

#include "QStringPrinter.h"
#include "RecordingNotificationServer.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QTest>

#include <gtest/gtest.h>

namespace {

constexpr int kGenerousWaitMs = 20000;

TEST(DBusDesktopNotifierTest, AsksTheNotificationServerToShowTitleAndBody)
{
    if (!QDBusConnection::sessionBus().isConnected()) {
        GTEST_SKIP() << "no D-Bus session bus";
    }
    const QString serverName = QStringLiteral("kestro-notification-server");
    QDBusConnection server = QDBusConnection::connectToBus(QDBusConnection::SessionBus, serverName);
    RecordingNotificationServer recorder;
    ASSERT_TRUE(server.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &recorder,
                                      QDBusConnection::ExportAllSlots));
    if (!server.registerService(QStringLiteral("org.freedesktop.Notifications"))) {
        QDBusConnection::disconnectFromBus(serverName);
        GTEST_SKIP() << "a notification server already runs on this bus";
    }

    const QString clientName = QStringLiteral("kestro-notifier");
    DBusDesktopNotifier notifier(QDBusConnection::connectToBus(QDBusConnection::SessionBus, clientName));
    notifier.notify(QStringLiteral("Kestro"), QStringLiteral("Recording saved"));

    const bool delivered = QTest::qWaitFor([&] { return !recorder.calls.isEmpty(); }, kGenerousWaitMs);
    server.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
    QDBusConnection::disconnectFromBus(serverName);
    QDBusConnection::disconnectFromBus(clientName);

    ASSERT_TRUE(delivered);
    EXPECT_EQ(recorder.calls.at(0).appName, QStringLiteral("Kestro"));
    EXPECT_EQ(recorder.calls.at(0).summary, QStringLiteral("Kestro"));
    EXPECT_EQ(recorder.calls.at(0).body, QStringLiteral("Recording saved"));
    EXPECT_EQ(recorder.calls.at(0).expireTimeout, -1);
}

} // namespace
