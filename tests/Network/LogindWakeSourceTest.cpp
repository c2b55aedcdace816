/*
 * Plays the login manager on the session bus and checks that a pair of sleep signals, one carrying
 * true and one false, yields a single woke. FakeLogind takes the service name first, the source is
 * started on the shared session bus connection, and the signals go out last. Where the name cannot
 * be taken, the test is skipped.
 */
#include "Services/Network/LogindWakeSource.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// logind lives on the system bus; the test plays it on the private session bus of the test
// session, from a connection of its own that owns logind's name.
class FakeLogind
{
public:
    FakeLogind()
        : m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake-logind")))
    {
        // Registration also fails when another process already owns the name, so a missing bus and
        // a taken name both end as not running.
        m_owned = m_bus.isConnected() && m_bus.registerService(QStringLiteral("org.freedesktop.login1"));
    }
    ~FakeLogind()
    {
        m_bus.unregisterService(QStringLiteral("org.freedesktop.login1"));
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-logind"));
    }

    bool isRunning() const { return m_owned; }

    void prepareForSleep(bool sleeping)
    {
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/login1"),
                                                         QStringLiteral("org.freedesktop.login1.Manager"),
                                                         QStringLiteral("PrepareForSleep"));
        signal << sleeping;
        m_bus.send(signal);
    }

private:
    QDBusConnection m_bus;
    bool m_owned = false;
};

TEST(LogindWakeSourceTest, OnlyTheEndOfSleepIsAWake)
{
    FakeLogind logind;
    if (!logind.isRunning()) {
        GTEST_SKIP() << "no session bus in this environment";
    }
    LogindWakeSource source(QDBusConnection::sessionBus());
    QSignalSpy woke(&source, &WakeSource::woke);
    // Must come before the signals: the bus keeps nothing for a late subscriber.
    source.start();

    logind.prepareForSleep(true);
    logind.prepareForSleep(false);

    ASSERT_TRUE(woke.wait(5000));
    EXPECT_EQ(woke.size(), 1);
}

} // namespace
