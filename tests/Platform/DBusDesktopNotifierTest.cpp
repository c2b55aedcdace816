/*
 * Checks the calls a desktop notifier makes over D-Bus by playing the notification server on the
 * test's own session bus. The fixture puts a recorder on one named connection and the notifier
 * works through another, so calls really cross the bus and arrive only while the event loop runs.
 * Tests therefore call notify, wait for a number of calls, and then read the recorder. Calls from
 * other senders are recorded too, and are filtered out by the sender's bus name.
 */
#include "Platform/Linux/DBusDesktopNotifier.h"

#include "QStringPrinter.h"
#include "RecordingNotificationServer.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Only an upper limit: the wait ends as soon as its condition holds.
constexpr int kGenerousWaitMs = 20000;

// Qt keeps one connection per name, so connectToBus with a name already in use returns the
// existing connection. Three names give three separate senders on the bus.
const QString kNotificationServerName = QStringLiteral("kestro-notification-server");
const QString kNotifierClientName = QStringLiteral("kestro-notifier");
const QString kOtherApplicationName = QStringLiteral("kestro-other-application");

// A recording notification server registered on the session bus for one test.
class DBusDesktopNotifierTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!QDBusConnection::sessionBus().isConnected()) {
            GTEST_SKIP() << "no D-Bus session bus";
        }
        QDBusConnection server =
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, kNotificationServerName);
        // The object is registered before the service name is claimed, so that whoever sees the
        // name finds the object behind it.
        ASSERT_TRUE(server.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &recorder,
                                          QDBusConnection::ExportAllSlots));
        if (!server.registerService(QStringLiteral("org.freedesktop.Notifications"))) {
            QDBusConnection::disconnectFromBus(kNotificationServerName);
            GTEST_SKIP() << "a notification server already runs on this bus";
        }
        m_registered = true;
    }

    // GoogleTest runs this even when SetUp skipped the test. The flag keeps it from releasing a
    // name this fixture never got.
    void TearDown() override
    {
        if (!m_registered) {
            return;
        }
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, kNotificationServerName)
            .unregisterService(QStringLiteral("org.freedesktop.Notifications"));
        QDBusConnection::disconnectFromBus(kNotificationServerName);
        QDBusConnection::disconnectFromBus(kNotifierClientName);
        QDBusConnection::disconnectFromBus(kOtherApplicationName);
    }

    // Only the calls the notifier's own connection made count.
    QList<qsizetype> ourCalls() const
    {
        // The unique name the bus gave this connection, which is what a received call carries as
        // its sender.
        const QString us = clientBus().baseService();
        QList<qsizetype> indexes;
        for (qsizetype i = 0; i < recorder.calls.size(); ++i) {
            if (recorder.calls.at(i).sender == us) {
                indexes.append(i);
            }
        }
        // Positions are returned instead of the calls themselves because the id a call was
        // answered with follows from its place among all recorded calls.
        return indexes;
    }

    bool waitForCalls(qsizetype count)
    {
        // qWaitFor keeps processing events, which lets the recorder receive calls and the notifier
        // receive its answers.
        return QTest::qWaitFor([&] { return ourCalls().size() >= count; }, kGenerousWaitMs);
    }

    static QDBusConnection clientBus()
    {
        return QDBusConnection::connectToBus(QDBusConnection::SessionBus, kNotifierClientName);
    }

    RecordingNotificationServer recorder;

private:
    bool m_registered = false;
};

TEST_F(DBusDesktopNotifierTest, AsksTheNotificationServerToShowTitleAndBody)
{
    DBusDesktopNotifier notifier(clientBus());
    notifier.notify(QStringLiteral("Kestro"), QStringLiteral("Recording saved"));

    ASSERT_TRUE(waitForCalls(1));
    const RecordingNotificationServer::Call& call = recorder.calls.at(ourCalls().at(0));
    EXPECT_EQ(call.appName, QStringLiteral("Kestro"));
    EXPECT_EQ(call.summary, QStringLiteral("Kestro"));
    EXPECT_EQ(call.body, QStringLiteral("Recording saved"));
    EXPECT_EQ(call.expireTimeout, -1);
    // A replaced id of 0 means a new notification, as expected when no identifier was passed.
    EXPECT_EQ(call.replacesId, 0u);
}

TEST_F(DBusDesktopNotifierTest, ANotificationUnderAnIdentifierReplacesTheOneShownBeforeUnderIt)
{
    // Another application on the same bus shows a notification of its own meanwhile.
    DBusDesktopNotifier otherApplication(
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, kOtherApplicationName));
    // This call uses up one of the server's ids, so a notifier that merely counted its own
    // notifications would replace the wrong one.
    otherApplication.notify(QStringLiteral("Elsewhere"), QStringLiteral("not ours"));
    DBusDesktopNotifier notifier(clientBus());
    notifier.notify(QStringLiteral("resumed"), QStringLiteral("Recording goes on"), QStringLiteral("first"));
    notifier.notify(QStringLiteral("resumed"), QStringLiteral("Recording goes on"), QStringLiteral("second"));
    notifier.notify(QStringLiteral("other"), QStringLiteral("Other"), QStringLiteral("unrelated"));
    notifier.notify(QStringLiteral("Plain"), QStringLiteral("never replaces"));
    // Four calls are ours: two under "resumed", one under "other" and the plain one.
    ASSERT_TRUE(waitForCalls(4));

    // The recording server answers the n-th call it gets (from anyone) with the id n; the second
    // notification under "resumed" waits for the first one's id, so it may come after the others.
    const QList<qsizetype> ours = ourCalls();
    const auto indexOf = [&](const QString& body) {
        for (const qsizetype i : ours) {
            if (recorder.calls.at(i).body == body) {
                return i;
            }
        }
        // The cast keeps both returns of the same type, as a lambda with a deduced return type
        // requires. A missing body gives -1, which the assertions below catch before it is used as
        // an index.
        return qsizetype(-1);
    };
    const qsizetype first = indexOf(QStringLiteral("first"));
    const qsizetype second = indexOf(QStringLiteral("second"));
    ASSERT_GE(first, 0);
    ASSERT_GT(second, first) << "the second notification went out before the first one's answer";
    // Positions count from 0 and ids from 1: if the other application's call came in at 0 and
    // "first" at 1, then "first" was answered with id 2 and "second" must replace 2.
    EXPECT_EQ(recorder.calls.at(second).replacesId, quint32(first + 1));
    for (const qsizetype i : ours) {
        if (i != second) {
            EXPECT_EQ(recorder.calls.at(i).replacesId, 0u) << recorder.calls.at(i).body.toStdString();
        }
    }
}

} // namespace
