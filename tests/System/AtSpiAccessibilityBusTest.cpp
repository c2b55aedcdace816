#include "Platform/Atspi/AtSpiAccessibilityBus.h"

#include <QDBusConnection>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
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

// A private session bus: a real dbus-daemon for this test only, with no activatable services, so
// the desktop's own accessibility bus launcher is never started.
class AtSpiAccessibilityBusTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty()) {
            GTEST_SKIP() << "needs dbus-daemon";
        }
        // The system's session configuration without its service folders.
        QFile system(QStringLiteral("/usr/share/dbus-1/session.conf"));
        if (!system.open(QIODevice::ReadOnly)) {
            GTEST_SKIP() << "needs the D-Bus session configuration";
        }
        ASSERT_TRUE(m_folder.isValid());
        QFile config(m_folder.filePath(QStringLiteral("bus.conf")));
        ASSERT_TRUE(config.open(QIODevice::WriteOnly));
        for (const QByteArray& line : system.readAll().split('\n')) {
            if (!line.contains("servicedir") && !line.contains("includedir")) {
                config.write(line + '\n');
            }
        }
        config.close();
        m_daemon.start(daemon, {QStringLiteral("--config-file=") + config.fileName(),
                                QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        ASSERT_TRUE(m_daemon.waitForStarted());
        ASSERT_TRUE(m_daemon.waitForReadyRead(10000));
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
        ASSERT_FALSE(m_address.isEmpty());
    }

    void TearDown() override
    {
        QDBusConnection::disconnectFromBus(QStringLiteral("a11y-service"));
        QDBusConnection::disconnectFromBus(QStringLiteral("a11y-client"));
        m_daemon.kill();
        m_daemon.waitForFinished();
    }

    QDBusConnection connect(const QString& name) { return QDBusConnection::connectToBus(m_address, name); }

    QTemporaryDir m_folder;
    QProcess m_daemon;
    QString m_address;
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
