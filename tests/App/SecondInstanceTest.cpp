#include "BuildTreePath.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Runs the real executable twice on a session bus of its own (the test session's may hold another
// instance, from the end-to-end suites): the second process hands its URL to the first and exits 0,
// and nothing prints the URL's sign-in code.
namespace {

// A private session bus that lives as long as the object.
class PrivateBus
{
public:
    PrivateBus()
    {
        m_daemon.start(
            QStringLiteral("dbus-daemon"),
            {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        if (!m_daemon.waitForStarted(10000)) {
            return;
        }
        for (int attempt = 0; attempt < 100 && !m_daemon.canReadLine(); ++attempt) {
            m_daemon.waitForReadyRead(100);
        }
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    }
    ~PrivateBus()
    {
        m_daemon.terminate();
        m_daemon.waitForFinished(5000);
    }

    QString address() const { return m_address; }

private:
    QProcess m_daemon;
    QString m_address;
};

QProcessEnvironment isolatedEnvironment(const QTemporaryDir& dir, const PrivateBus& bus)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"}) {
        environment.insert(QLatin1String(variable), dir.filePath(QLatin1String(variable)));
    }
    return environment;
}

bool waitForOutput(QProcess& process, QByteArray& collected, const QByteArray& wanted)
{
    for (int attempt = 0; attempt < 300 && !collected.contains(wanted); ++attempt) {
        process.waitForReadyRead(100);
        collected += process.readAll();
    }
    return collected.contains(wanted);
}

} // namespace

TEST(SecondInstanceTest, ForwardsTheCallbackToTheRunningInstanceAndExitsZero)
{
    const PrivateBus bus;
    ASSERT_FALSE(bus.address().isEmpty()) << "dbus-daemon did not start";
    QTemporaryDir dir;
    QProcess first;
    first.setProcessEnvironment(isolatedEnvironment(dir, bus));
    first.setProcessChannelMode(QProcess::MergedChannels);
    first.start(buildTreePath(KESTRO_EXECUTABLE), {});
    QByteArray firstOutput;
    ASSERT_TRUE(waitForOutput(first, firstOutput, "First instance")) << firstOutput.constData();

    QProcess second;
    second.setProcessEnvironment(isolatedEnvironment(dir, bus));
    second.setProcessChannelMode(QProcess::MergedChannels);
    second.start(buildTreePath(KESTRO_EXECUTABLE),
                 {QStringLiteral("kestro://oauth/callback?code=secret-code")});
    ASSERT_TRUE(second.waitForFinished(30000));
    const QByteArray secondOutput = second.readAll();

    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(waitForOutput(first, firstOutput, "kestro://oauth/callback")) << firstOutput.constData();
    EXPECT_FALSE(firstOutput.contains("secret-code"));
    EXPECT_FALSE(secondOutput.contains("secret-code"));

    first.terminate();
    first.waitForFinished(10000);
}
