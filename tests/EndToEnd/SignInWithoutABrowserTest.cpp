#include "AccessibilityBusSession.h"
#include "AccessibleTextReader.h"
#include "AppLog.h"
#include "ChildProcessReaper.h"
#include "DemoAccount.h"
#include "EndToEndSession.h"
#include "KestroProcess.h"
#include "KestroSandbox.h"
#include "Platform/Atspi/AtSpiAccessibilityBus.h"
#include "TestServer.h"
#include "X11Desktop.h"

#include <QDBusVirtualObject>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

#include <iostream>

// Sign-in on a desktop without a browser, as an Xfce desktop without one meets it: "xdg-open" hands
// the page to the desktop's own opener, which shows an error of its own and exits 0. The
// application hears "opened", yet no redirect comes: within a few seconds the sign-in screen
// offers the page's address to copy, and that address, opened in a browser, signs in.
// A namespace of its own: this file shares a batch with the folder's other suites.
namespace SignInWithoutABrowser {

namespace {

using namespace EndToEndSession;

constexpr int kCeilingMs = 60000;
constexpr int kSignInAttempts = 6;
constexpr quint16 kReturnKeyCode = 28;
const auto kAuth = QStringLiteral("kestro.Auth");
const auto kChannel = QStringLiteral("kestro.InstanceChannel");

bool waitUntil(const std::function<bool()>& condition, int ceilingMs = kCeilingMs)
{
    return QTest::qWaitFor(condition, ceilingMs);
}

class SignInWithoutABrowserTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (const QString missing = missingPart(); !missing.isEmpty()) {
            GTEST_SKIP() << missing.toStdString();
        }
        ASSERT_TRUE(reaper.isActive());
        ASSERT_TRUE(forgetStoredSession());
        ASSERT_TRUE(desktop.isAvailable()) << "the display offers no XTEST";
        accessibility.start();
        ASSERT_TRUE(AtSpiAccessibilityBus().isEnabled());
        DemoAccount(server).install();
        ASSERT_TRUE(server.start());
        sandbox = std::make_unique<KestroSandbox>(server);
        sandbox->setPreference(QStringLiteral("isSetupComplete"), true);
        ASSERT_TRUE(sandbox->isValid());
        log = std::make_unique<AppLog>(sandbox->logFolder());
    }

    void TearDown() override
    {
        if (HasFailure() && kestro) {
            std::cerr << "--- kestro output ---\n" << kestro->output().toStdString() << "--- end ---\n";
        }
        kestro.reset();
        accessibility.finish();
        forgetStoredSession();
    }

    bool logged(const QString& fragment) const { return log->contains(kestro->pid(), kAuth, fragment); }

    TestServer server;
    X11Desktop desktop;
    ChildProcessReaper reaper;
    std::unique_ptr<KestroSandbox> sandbox;
    std::unique_ptr<AppLog> log;
    std::unique_ptr<KestroProcess> kestro;
    AccessibilityBusSession accessibility;
};

} // namespace

TEST_F(SignInWithoutABrowserTest, AnOpenerThatShowsNothingStillLeavesAnAddressThatSignsIn)
{
    // The desktop's opener, with no browser behind it.
    QFile opener(sandbox->browserCommand());
    ASSERT_TRUE(opener.open(QIODevice::ReadOnly));
    const QByteArray browser = opener.readAll();
    opener.close();
    ASSERT_TRUE(opener.open(QIODevice::WriteOnly | QIODevice::Truncate));
    opener.write("#!/bin/sh\nexit 0\n");
    opener.close();

    kestro = std::make_unique<KestroProcess>(*sandbox);
    ASSERT_TRUE(kestro->start());
    ASSERT_TRUE(waitUntil([&] { return log->contains(kestro->pid(), kChannel, "First instance"); }));
    quint64 window = 0;
    ASSERT_TRUE(waitUntil([&] {
        window = desktop.windowsOf(kestro->pid()).value(0);
        return window != 0;
    }));
    const QString started = QStringLiteral("AuthService: открываем OAuth session");
    for (int attempt = 0; attempt < kSignInAttempts && !logged(started); ++attempt) {
        ASSERT_TRUE(desktop.focus(window));
        desktop.tap(kReturnKeyCode);
        waitUntil([&] { return logged(started); }, 5000);
    }
    ASSERT_TRUE(logged(started)) << "Return on the sign-in screen started no sign-in";

    ASSERT_TRUE(waitUntil([&] {
        return logged(QStringLiteral("the sign-in address is offered to be copied"));
    })) << "no address was offered";
    // The address the screen shows, as the person reads it to copy.
    AccessibleTextReader field(kestro->pid(), true);
    QString address;
    ASSERT_TRUE(waitUntil([&] {
        address = field.text().value_or(QString());
        return address.startsWith(server.issuerUrl() + QStringLiteral("/auth?"));
    })) << "the screen shows no sign-in address: "
        << address.toStdString();
    EXPECT_FALSE(logged(QStringLiteral("таймаут")));

    // Pasted into a browser after all.
    ASSERT_TRUE(opener.open(QIODevice::WriteOnly | QIODevice::Truncate));
    opener.write(browser);
    opener.close();
    QProcess pasted;
    pasted.start(QStringLiteral("/bin/sh"), {sandbox->browserCommand(), address});
    ASSERT_TRUE(pasted.waitForStarted());
    ASSERT_TRUE(waitUntil([&] { return logged(QStringLiteral("AuthService: авторизован")); }))
        << "the copied address did not sign in";
    pasted.waitForFinished();
}

namespace {

// A Secret Service that takes every call and answers none until told to, as one whose new wallet
// asks the person first (KWallet's wizard on a fresh profile) holds its first read.
class HeldSecretService : public QDBusVirtualObject
{
public:
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection&) override
    {
        held.append(message);
        return true;
    }

    QList<QDBusMessage> held;
};

// A session bus of the test's own, where the Secret Service is the held one.
class PrivateSessionBus
{
public:
    PrivateSessionBus()
    {
        m_daemon.start(
            QStringLiteral("dbus-daemon"),
            {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")});
        if (!m_daemon.waitForStarted() || !waitUntil([&] { return m_daemon.canReadLine(); })) {
            return;
        }
        address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    }
    ~PrivateSessionBus()
    {
        QDBusConnection::disconnectFromBus(kName);
        m_daemon.terminate();
        m_daemon.waitForFinished();
    }

    QDBusConnection connection() const { return QDBusConnection::connectToBus(address, kName); }

    QString address;

private:
    static inline const QString kName = QStringLiteral("kestro-test-private-session");
    QProcess m_daemon;
};

// The application started on a session bus whose Secret Service holds every answer, with the
// preferences of a profile that kept a session or of one that never did.
struct HeldSecretServiceStart
{
    // False (with the test failed) when the bus, the service or the application did not come up.
    bool start(bool sessionKept)
    {
        EXPECT_TRUE(reaper.isActive());
        EXPECT_FALSE(bus.address.isEmpty());
        QDBusConnection connection = bus.connection();
        EXPECT_TRUE(connection.isConnected());
        EXPECT_TRUE(
            connection.registerVirtualObject(QStringLiteral("/"), &secrets, QDBusConnection::SubPath));
        EXPECT_TRUE(connection.registerService(QStringLiteral("org.freedesktop.secrets")));
        DemoAccount(server).install();
        EXPECT_TRUE(server.start());
        sandbox.setPreference(QStringLiteral("isSetupComplete"), true);
        if (sessionKept) {
            sandbox.setPreference(QStringLiteral("io.kestro.macos.sessionKept"), true);
        }
        EXPECT_TRUE(sandbox.isValid());
        QProcessEnvironment environment = sandbox.environment();
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address);
        kestro.setEnvironment(environment);
        EXPECT_TRUE(kestro.start());
        return !::testing::Test::HasFailure();
    }

    bool showsTheSignInScreen()
    {
        X11Desktop desktop;
        return waitUntil([&] { return !desktop.windowsOf(kestro.pid()).isEmpty(); }) && waitUntil([&] {
                   return log.contains(kestro.pid(), QStringLiteral("kestro.RootScenes"),
                                       QStringLiteral("showing the sign-in screen"));
               });
    }

    ChildProcessReaper reaper;
    PrivateSessionBus bus;
    HeldSecretService secrets;
    TestServer server;
    KestroSandbox sandbox{server};
    AppLog log{sandbox.logFolder()};
    KestroProcess kestro{sandbox};
};

// Why the window tests cannot run here; empty when they can.
QString missingForWindowTest()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        return QStringLiteral("needs an X11 display (run under xvfb-run)");
    }
    if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty()) {
        return QStringLiteral("needs dbus-daemon");
    }
    return QString();
}

} // namespace

// A Secret Service that holds its answer keeps no window from coming up: the window shows the
// sign-in screen while the first read of the session an earlier run kept still waits.
TEST(WindowBeforeTheSecretServiceTest, TheWindowComesWhileTheSecretServiceHoldsItsAnswer)
{
    if (const QString missing = missingForWindowTest(); !missing.isEmpty()) {
        GTEST_SKIP() << missing.toStdString();
    }
    HeldSecretServiceStart app;
    ASSERT_TRUE(app.start(true));
    ASSERT_TRUE(app.showsTheSignInScreen()) << "no window while the Secret Service holds its answer\n"
                                            << app.kestro.output().toStdString();
    // It came up before the stored session was read, not after the service gave up on a read.
    EXPECT_TRUE(app.log.contains(app.kestro.pid(), QStringLiteral("kestro.App"),
                                 QStringLiteral("The Secret Service has not answered yet")));
    EXPECT_FALSE(app.secrets.held.isEmpty()) << "the application never asked the Secret Service";
}

// A profile that never kept a session has nothing to read: its start leaves the Secret Service
// alone (on KDE the first touch of a new wallet opens the wallet's set-up wizard, which opened
// behind the window that came up a moment later).
TEST(WindowBeforeTheSecretServiceTest, AProfileThatNeverKeptASessionAsksTheSecretServiceNothingAtItsStart)
{
    if (const QString missing = missingForWindowTest(); !missing.isEmpty()) {
        GTEST_SKIP() << missing.toStdString();
    }
    HeldSecretServiceStart app;
    ASSERT_TRUE(app.start(false));
    ASSERT_TRUE(app.showsTheSignInScreen()) << app.kestro.output().toStdString();
    EXPECT_TRUE(app.secrets.held.isEmpty()) << "asked: " << app.secrets.held.value(0).member().toStdString();
}

} // namespace SignInWithoutABrowser
