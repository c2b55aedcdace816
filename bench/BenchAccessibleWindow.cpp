/*
 * Brings up the accessibility bus, switches accessibility on and only then starts the fixture
 * process, whose "ready" line ends the constructor's wait. Each wait runs up to the same ceiling
 * and drops its result, so a timeout surfaces later as an observation with few elements.
 */
#include "BenchAccessibleWindow.h"

#include "Services/UIActuation/UIActuator.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QTest>

#include <QCoro/QCoroTask>

namespace {

bool accessibilityBusRuns()
{
    return QDBusConnection::sessionBus().interface()->isServiceRegistered(QStringLiteral("org.a11y.Bus"));
}

} // namespace

bool BenchAccessibleWindow::canRun()
{
    // To be checked before constructing: accessibilityBusRuns() goes through the session bus
    // interface, which is null without a connection.
    return !qEnvironmentVariableIsEmpty("DISPLAY") && QDBusConnection::sessionBus().isConnected();
}

BenchAccessibleWindow::BenchAccessibleWindow(const QString& fixture, int buttons, int ceilingMs)
    : m_ceilingMs(ceilingMs)
{
    if (!accessibilityBusRuns()) {
        m_launcher.start(QStringLiteral("/usr/libexec/at-spi-bus-launcher"),
                         {QStringLiteral("--launch-immediately")});
        static_cast<void>(QTest::qWaitFor(accessibilityBusRuns, m_ceilingMs));
    }
    static_cast<void>(m_switch.enable());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    m_window.setProcessEnvironment(environment);
    m_window.start(fixture, {QStringLiteral("bench"), QString::number(buttons)});
    QByteArray output;
    static_cast<void>(QTest::qWaitFor(
        [&] {
            // Output is gathered over the polls because "ready" and its line break may arrive in
            // separate reads.
            output += m_window.readAllStandardOutput();
            return output.contains("ready\n");
        },
        m_ceilingMs));
}

BenchAccessibleWindow::~BenchAccessibleWindow()
{
    m_window.terminate();
    m_window.waitForFinished();
    // Running only if the constructor started it; a bus that was already there is left alone.
    if (m_launcher.state() != QProcess::NotRunning) {
        m_launcher.terminate();
        m_launcher.waitForFinished();
    }
}

UIObservation BenchAccessibleWindow::observeOnceShown(UIActuator& actuator, int minimum) const
{
    UIObservation observation;
    static_cast<void>(QTest::qWaitFor(
        [&] {
            observation = QCoro::waitFor(actuator.observe(pid()));
            // Strictly more: with a minimum of 300, the wait ends at 301. On a timeout the last
            // observation is returned.
            return observation.shown > minimum;
        },
        m_ceilingMs));
    return observation;
}
