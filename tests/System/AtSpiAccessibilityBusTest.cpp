#include "Platform/Atspi/AtSpiAccessibilityBus.h"

#include "PrivateSessionBus.h"

#include <QDBusConnection>
#include <QScopeGuard>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// The accessibility switch as the desktop's bus launcher publishes it.
class A11yStatus : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.a11y.Status")
    Q_PROPERTY(bool IsEnabled READ isEnabled WRITE setEnabled)

public:
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }

private:
    bool m_enabled = false;
};

// A private session bus for this test only, with no activatable services, so the desktop's own
// accessibility bus launcher is never started.
class AtSpiAccessibilityBusTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!PrivateSessionBus::available()) {
            GTEST_SKIP() << "needs dbus-daemon and the D-Bus session configuration";
        }
        const std::optional<QString> failed = m_bus.start();
        ASSERT_FALSE(failed) << failed->toStdString();
    }

    QDBusConnection connect(const QString& name) { return m_bus.connect(name); }

    PrivateSessionBus m_bus;
};

TEST_F(AtSpiAccessibilityBusTest, ReadsAndSwitchesOnTheBusStatus)
{
    // The service answers from a thread of its own: the client blocks the test's thread while it
    // waits for the reply.
    QThread serviceThread;
    A11yStatus status;
    status.moveToThread(&serviceThread);
    serviceThread.start();
    const auto stopThread = qScopeGuard([&] {
        serviceThread.quit();
        serviceThread.wait();
    });
    QDBusConnection service = connect(QStringLiteral("a11y-service"));
    ASSERT_TRUE(service.isConnected());
    ASSERT_TRUE(service.registerObject(QStringLiteral("/org/a11y/bus"), &status,
                                       QDBusConnection::ExportAllProperties));
    ASSERT_TRUE(service.registerService(QStringLiteral("org.a11y.Bus")));

    AtSpiAccessibilityBus bus(connect(QStringLiteral("a11y-client")));
    EXPECT_FALSE(bus.isEnabled());
    status.setEnabled(true);
    EXPECT_TRUE(bus.isEnabled());
    status.setEnabled(false);
    const auto enabled = bus.enable();
    ASSERT_TRUE(enabled.has_value()) << enabled.error().toStdString();
    EXPECT_TRUE(status.isEnabled());
    EXPECT_TRUE(bus.isEnabled());
}

TEST_F(AtSpiAccessibilityBusTest, WithoutTheServiceTheBusReadsDisabledAndCannotBeEnabled)
{
    AtSpiAccessibilityBus bus(connect(QStringLiteral("a11y-client")));
    EXPECT_FALSE(bus.isEnabled());
    EXPECT_FALSE(bus.enable().has_value());
}

} // namespace

#include "AtSpiAccessibilityBusTest.moc"
