#pragma once

#include "Platform/Atspi/AtSpiAccessibilityBus.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QProcess>
#include <QTest>

#include <memory>

// The session's accessibility bus for suites that drive real applications over it: started when
// the session has none, switched on for the suite, and put back as it was found afterwards (a
// fresh desktop has it off). Call start() from SetUpTestSuite and finish() from TearDownTestSuite.
class AccessibilityBusSession
{
public:
    static constexpr int kCeilingMs = 30000;

    static bool hasSession()
    {
        return !qEnvironmentVariableIsEmpty("DISPLAY") && QDBusConnection::sessionBus().isConnected();
    }

    static bool isBusRegistered()
    {
        return QDBusConnection::sessionBus().interface()->isServiceRegistered(QStringLiteral("org.a11y.Bus"));
    }

    // Terminates a child, killing it when it does not end within five seconds.
    static void stop(QProcess& process)
    {
        if (process.state() == QProcess::NotRunning) {
            return;
        }
        process.terminate();
        if (!process.waitForFinished(5000)) {
            process.kill();
            process.waitForFinished();
        }
    }

    void start()
    {
        if (!hasSession()) {
            return;
        }
        if (!isBusRegistered()) {
            m_launcher = std::make_unique<QProcess>();
            m_launcher->start(QStringLiteral("/usr/libexec/at-spi-bus-launcher"),
                              {QStringLiteral("--launch-immediately")});
            // The suite's SetUp reports a bus that did not come up.
            static_cast<void>(QTest::qWaitFor(isBusRegistered, kCeilingMs));
        }
        AtSpiAccessibilityBus bus;
        m_switchedOn = !bus.isEnabled() && bus.enable().has_value();
    }

    void finish()
    {
        if (m_switchedOn) {
            auto message = QDBusMessage::createMethodCall(
                QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"));
            message << QStringLiteral("org.a11y.Status") << QStringLiteral("IsEnabled")
                    << QVariant::fromValue(QDBusVariant(false));
            QDBusConnection::sessionBus().call(message, QDBus::Block, kCeilingMs);
            m_switchedOn = false;
        }
        if (m_launcher) {
            stop(*m_launcher);
            m_launcher.reset();
        }
    }

private:
    std::unique_ptr<QProcess> m_launcher;
    bool m_switchedOn = false;
};
