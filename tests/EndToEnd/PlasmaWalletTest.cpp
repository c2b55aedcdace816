#include "AppLog.h"
#include "ChildProcessReaper.h"
#include "DemoAccount.h"
#include "EndToEndSession.h"
#include "KestroProcess.h"
#include "KestroSandbox.h"
#include "PlasmaDesktop.h"
#include "TestServer.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

// A fresh KDE profile, whose wallet asks to be set up the first time an application opens it, and
// the preferences of a run that kept a session: the application's window comes first, whatever the
// wallet waits for, and the wallet's question names the application.
namespace PlasmaWallet {

namespace {

using namespace EndToEndSession;

constexpr int kCeilingMs = 30000;
const auto kRootScenes = QStringLiteral("kestro.RootScenes");

QString missingSuitePart()
{
    if (const QString missing = missingPart(); !missing.isEmpty()) {
        return missing;
    }
    QString program = PlasmaDesktop::missingProgram();
    // Plasma 5's wallet is kwalletd5, Plasma 6's kwalletd6.
    const bool wallet = !QStandardPaths::findExecutable(QStringLiteral("kwalletd6")).isEmpty() ||
                        !QStandardPaths::findExecutable(QStringLiteral("kwalletd5")).isEmpty();
    if (program.isEmpty() && !wallet) {
        program = QStringLiteral("kwalletd6 or kwalletd5");
    }
    if (program.isEmpty() && QStandardPaths::findExecutable(QStringLiteral("dbus-monitor")).isEmpty()) {
        program = QStringLiteral("dbus-monitor");
    }
    return program.isEmpty() ? QString() : QStringLiteral("needs %1 (scripts/setup-deps)").arg(program);
}

} // namespace

TEST(PlasmaWalletTest, TheWindowComesFirstAndTheWalletNamesTheApplication)
{
    if (const QString missing = missingSuitePart(); !missing.isEmpty()) {
        GTEST_SKIP() << missing.toStdString();
    }
    ChildProcessReaper reaper;
    ASSERT_TRUE(reaper.isActive());
    ASSERT_TRUE(forgetStoredSession());
    PlasmaDesktop desktop(PlasmaDesktop::Wallet::AsInstalled);
    const QString error = desktop.start();
    ASSERT_TRUE(error.isEmpty()) << error.toStdString() << "\n" << desktop.output().toStdString();
    // What the application asks of the wallet, as the bus carries it.
    QProcess monitor;
    monitor.start(
        QStringLiteral("dbus-monitor"),
        {QStringLiteral("--session"), QStringLiteral("type='method_call',interface='org.kde.KWallet'")});
    ASSERT_TRUE(monitor.waitForStarted());
    TestServer server;
    DemoAccount(server).install();
    ASSERT_TRUE(server.start());
    KestroSandbox sandbox(server);
    sandbox.setPreference(QStringLiteral("isSetupComplete"), true);
    sandbox.setPreference(QStringLiteral("io.kestro.macos.sessionKept"), true);
    ASSERT_TRUE(sandbox.isValid());
    AppLog log(sandbox.logFolder());
    KestroProcess kestro(sandbox);
    ASSERT_TRUE(kestro.start());

    QByteArray asked;
    const auto walletAsked = [&] {
        asked += monitor.readAllStandardOutput();
        return asked.contains("member=open");
    };
    EXPECT_TRUE(QTest::qWaitFor(walletAsked, kCeilingMs)) << "the application never opened the wallet";
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return log.messages(kestro.pid(), kRootScenes)
                .contains(QStringLiteral("showing the sign-in screen"));
        },
        kCeilingMs))
        << "no window while the wallet waits to be set up";
    EXPECT_TRUE(asked.contains("string \"Kestro\"")) << "the wallet was asked on behalf of:\n"
                                                     << asked.toStdString();
    EXPECT_FALSE(asked.contains("io.kestro")) << asked.toStdString();
    monitor.kill();
    monitor.waitForFinished();
}

} // namespace PlasmaWallet
