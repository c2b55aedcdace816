#include "Platform/Linux/LogindSleepMonitor.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QSignalSpy>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

constexpr int kGenerousWaitMs = 20000;

const QString kConnectionName = QStringLiteral("fake-logind-sleep");
const QString kPath = QStringLiteral("/org/freedesktop/login1");

// logind's manager played on the test session's bus: it hands out a delay inhibitor (one end of a
// pipe) for each Inhibit call and announces suspend and resume.
class FakeLogindManager : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")

public:
    QList<QStringList> inhibitCalls;

public Q_SLOTS:
    QDBusUnixFileDescriptor Inhibit(const QString& what, const QString& who, const QString& why,
                                    const QString& mode)
    {
        inhibitCalls.append({what, who, why, mode});
        int ends[2];
        if (::pipe(ends) != 0) {
            return {};
        }
        QDBusUnixFileDescriptor held(ends[0]);
        ::close(ends[0]);
        ::close(ends[1]);
        return held;
    }
};

class LogindSleepMonitorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!QDBusConnection::sessionBus().isConnected()) {
            GTEST_SKIP() << "no D-Bus session bus";
        }
        QDBusConnection bus = logindBus();
        ASSERT_TRUE(bus.registerObject(kPath, &manager, QDBusConnection::ExportAllSlots));
        if (!bus.registerService(QStringLiteral("org.freedesktop.login1"))) {
            QDBusConnection::disconnectFromBus(kConnectionName);
            GTEST_SKIP() << "logind's name is taken on this bus";
        }
        m_registered = true;
    }

    void TearDown() override
    {
        if (!m_registered) {
            return;
        }
        logindBus().unregisterService(QStringLiteral("org.freedesktop.login1"));
        QDBusConnection::disconnectFromBus(kConnectionName);
    }

    static QDBusConnection logindBus()
    {
        return QDBusConnection::connectToBus(QDBusConnection::SessionBus, kConnectionName);
    }

    // Sends PrepareForSleep and waits until the bus has passed it on: a call from the same
    // connection is answered only after the bus has routed what came before it.
    static void prepareForSleep(bool sleeping)
    {
        QDBusConnection bus = logindBus();
        QDBusMessage signal = QDBusMessage::createSignal(
            kPath, QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"));
        signal << sleeping;
        ASSERT_TRUE(bus.send(signal));
        ASSERT_TRUE(bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.DBus")).value());
    }

    FakeLogindManager manager;

private:
    bool m_registered = false;
};

TEST_F(LogindSleepMonitorTest, FollowsSuspendAndResumeOnlyOnceAsked)
{
    LogindSleepMonitor monitor(QDBusConnection::sessionBus());
    QSignalSpy willSleep(&monitor, &SystemSleepMonitor::willSleep);
    QSignalSpy didWake(&monitor, &SystemSleepMonitor::didWake);

    // Before follow() the monitor holds no inhibitor and hears nothing.
    prepareForSleep(true);
    prepareForSleep(false);
    monitor.follow();
    ASSERT_TRUE(QTest::qWaitFor([this] { return manager.inhibitCalls.size() == 1; }, kGenerousWaitMs));
    EXPECT_EQ(manager.inhibitCalls.constFirst(),
              (QStringList{QStringLiteral("sleep"), QStringLiteral("Kestro"),
                           QStringLiteral("Pausing a meeting recording"), QStringLiteral("delay")}));

    prepareForSleep(true);
    ASSERT_TRUE(willSleep.wait(kGenerousWaitMs));
    prepareForSleep(false);
    ASSERT_TRUE(didWake.wait(kGenerousWaitMs));
    EXPECT_EQ(willSleep.size(), 1);
    EXPECT_EQ(didWake.size(), 1);
    // Waking takes the inhibitor again for the next suspend.
    EXPECT_TRUE(QTest::qWaitFor([this] { return manager.inhibitCalls.size() == 2; }, kGenerousWaitMs));
}

} // namespace

#include "LogindSleepMonitorTest.moc"
