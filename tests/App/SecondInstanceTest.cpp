#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Runs the real executable twice on the test session's bus: the second process hands its URL to
// the first and exits 0, and nothing prints the URL's sign-in code.
namespace {

QProcessEnvironment isolatedEnvironment(const QTemporaryDir& dir)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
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
    if (!QDBusConnection::sessionBus().isConnected()) {
        GTEST_SKIP() << "no session bus";
    }
    if (QDBusConnection::sessionBus().interface()->isServiceRegistered(QStringLiteral("io.kestro.Kestro"))) {
        GTEST_SKIP() << "another Kestro runs on this bus";
    }
    QTemporaryDir dir;
    QProcess first;
    first.setProcessEnvironment(isolatedEnvironment(dir));
    first.setProcessChannelMode(QProcess::MergedChannels);
    first.start(QStringLiteral(KESTRO_EXECUTABLE), {});
    QByteArray firstOutput;
    ASSERT_TRUE(waitForOutput(first, firstOutput, "First instance")) << firstOutput.constData();

    QProcess second;
    second.setProcessEnvironment(isolatedEnvironment(dir));
    second.setProcessChannelMode(QProcess::MergedChannels);
    second.start(QStringLiteral(KESTRO_EXECUTABLE),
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
