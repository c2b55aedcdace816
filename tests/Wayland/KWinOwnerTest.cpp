#include "Platform/Wayland/KWinOwner.h"

#include "App/SessionWindows.h"
#include "BuildTreePath.h"
#include "Platform/CompositorWindows.h"
#include "Platform/SessionCapabilities.h"
#include "Platform/Wayland/KWinScriptWindows.h"
#include "PrivateSessionBus.h"

#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <unistd.h>

// Who may be taken for KDE's compositor: a program that takes KWin's name on a private bus, under
// its own name and copied as kwin_wayland, answering every call with forged data or never at all.
namespace KWinOwnerOnAPrivateBus {

namespace {

constexpr int kCeilingMs = 30000;

// The stand-in and the calls it reports.
class StandIn
{
public:
    ~StandIn()
    {
        m_process.kill();
        m_process.waitForFinished(kCeilingMs);
    }

    bool start(const QString& program, const QString& address, bool silent)
    {
        QStringList arguments{address};
        if (silent) {
            arguments.append(QStringLiteral("--silent"));
        }
        m_process.start(program, arguments);
        return m_process.waitForStarted(kCeilingMs) && waitFor([this] { return m_ready; });
    }

    bool waitFor(const std::function<bool()>& done)
    {
        const QDeadlineTimer deadline(kCeilingMs);
        while (!done() && !deadline.hasExpired() && m_process.state() == QProcess::Running) {
            m_process.waitForReadyRead(100);
            QCoreApplication::processEvents();
            read();
        }
        read();
        return done();
    }

    const QStringList& calls() const { return m_calls; }
    QByteArray errors() { return m_process.readAllStandardError(); }

private:
    void read()
    {
        while (m_process.canReadLine()) {
            const QJsonObject line = QJsonDocument::fromJson(m_process.readLine()).object();
            m_ready = m_ready || line.value(QLatin1String("ready")).toBool();
            if (line.contains(QLatin1String("call"))) {
                m_calls.append(line.value(QLatin1String("call")).toString());
            }
        }
    }

    QProcess m_process;
    QStringList m_calls;
    bool m_ready = false;
};

SessionCapabilities waylandSession()
{
    SessionCapabilities session;
    session.sessionType = SessionCapabilities::SessionType::Wayland;
    return session;
}

class KWinOwnerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!PrivateSessionBus::available()) {
            GTEST_SKIP() << "no dbus-daemon with a session configuration";
        }
        const std::optional<QString> failed = m_bus.start();
        ASSERT_FALSE(failed) << failed->toStdString();
        m_connection = m_bus.connect(QStringLiteral("kwin-owner-test"));
        ASSERT_TRUE(m_connection.isConnected());
        ASSERT_TRUE(m_folder.isValid());
    }

    // The stand-in under its own program name.
    static QString ownName() { return buildTreePath(KESTRO_KWIN_STANDIN); }

    // The stand-in copied as a program named kwin_wayland, as any program of the user may be.
    QString namedAsKWin()
    {
        const QString copy = m_folder.filePath(QStringLiteral("kwin_wayland"));
        if (!QFile::exists(copy)) {
            QFile::copy(ownName(), copy);
            QFile::setPermissions(copy, QFile::ReadOwner | QFile::ExeOwner);
        }
        return copy;
    }

    // A Wayland session's environment on that desktop, with no Sway socket to find.
    QProcessEnvironment desktop(const QString& name) const
    {
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), name);
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_folder.path());
        return environment;
    }

    // A call of the test's own down the connection the code under test used: its answer comes
    // after every call that connection sent the stand-in before.
    void roundTrip()
    {
        QDBusMessage question = QDBusMessage::createMethodCall(
            QStringLiteral("org.kde.KWin"), QStringLiteral("/Scripting"),
            QStringLiteral("org.kde.kwin.Scripting"), QStringLiteral("isScriptLoaded"));
        question << QStringLiteral("test-round-trip");
        m_connection.call(question, QDBus::Block, kCeilingMs);
    }

    PrivateSessionBus m_bus;
    QDBusConnection m_connection{QString()};
    QTemporaryDir m_folder;
};

} // namespace

TEST(KWinOwner, TakesForKDEsCompositorOnlyKWinsProgramRunAsThisUser)
{
    using Facts = CompositorProcess::Facts;
    const uint user = 1000;
    struct Case
    {
        const char* what;
        Facts facts;
        bool compositor;
    };
    const std::vector<Case> cases = {
        {"kwin_wayland",
         {user, QStringLiteral("/usr/bin/kwin_wayland"), QStringLiteral("kwin_wayland"), true},
         true},
        {"kwin_x11", {user, QStringLiteral("/usr/bin/kwin_x11"), QStringLiteral("kwin_x11"), false}, true},
        {"kwin_wayland replaced by an update since it started",
         {user, QStringLiteral("/usr/bin/kwin_wayland (deleted)"), QStringLiteral("kwin_wayland"), false},
         true},
        {"another user's kwin_wayland",
         {user + 1, QStringLiteral("/usr/bin/kwin_wayland"), QStringLiteral("kwin_wayland"), false},
         false},
        {"a program naming itself kwin_wayland",
         {user, QStringLiteral("/usr/bin/python3.12"), QStringLiteral("kwin_wayland"), false},
         false},
        {"a program whose folder is named kwin_wayland",
         {user, QStringLiteral("/home/u/kwin_wayland/standin"), QStringLiteral("standin"), false},
         false},
        {"kwin_wayland with file capabilities, its program unreadable",
         {user, std::nullopt, QStringLiteral("kwin_wayland"), true},
         true},
        {"an undumpable program naming itself kwin_wayland without capabilities",
         {user, std::nullopt, QStringLiteral("kwin_wayland"), false},
         false},
        {"a program with capabilities of another name",
         {user, std::nullopt, QStringLiteral("ping"), true},
         false},
    };
    for (const Case& row : cases) {
        EXPECT_EQ(KWinOwner::isCompositor(row.facts, user), row.compositor) << row.what;
    }
}

TEST(KWinOwner, ReadsTheFactsOfARunningProcess)
{
    const std::optional<CompositorProcess::Facts> facts = CompositorProcess::factsOf(::getpid());
    ASSERT_TRUE(facts);
    EXPECT_EQ(facts->uid, ::getuid());
    ASSERT_TRUE(facts->program);
    EXPECT_EQ(QFileInfo(*facts->program).canonicalFilePath(),
              QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath());
    EXPECT_FALSE(KWinOwner::isCompositor(*facts, ::getuid()));
    EXPECT_FALSE(CompositorProcess::factsOf(0));
}

// A program of the user's that took KWin's name answers the scripting calls and reports a window
// list of its own: it is asked nothing and its list is never shown.
TEST_F(KWinOwnerTest, AProgramHoldingKWinsNameIsNotTakenForKWin)
{
    StandIn standIn;
    ASSERT_TRUE(standIn.start(ownName(), m_bus.address(), false)) << standIn.errors().toStdString();
    EXPECT_TRUE(KWinOwner::compositorOwner(m_connection).isEmpty());

    const std::unique_ptr<CompositorWindows> windows =
        SessionWindows::make(waylandSession(), desktop(QStringLiteral("KDE")), m_connection);
    EXPECT_EQ(windows, nullptr);
    roundTrip();
    ASSERT_TRUE(standIn.waitFor([&] { return standIn.calls().contains(QLatin1String("isScriptLoaded")); }));
    EXPECT_EQ(standIn.calls(), QStringList{QStringLiteral("isScriptLoaded")})
        << "only the test's own call reached the program";
}

// KWin's program on the bus, in a desktop session that is not KDE's, is not used.
TEST_F(KWinOwnerTest, KWinIsUsedOnlyInAKdeSession)
{
    StandIn standIn;
    ASSERT_TRUE(standIn.start(namedAsKWin(), m_bus.address(), false)) << standIn.errors().toStdString();
    EXPECT_FALSE(KWinOwner::compositorOwner(m_connection).isEmpty());
    const std::vector<std::pair<QString, bool>> desktops = {
        {QStringLiteral("KDE"), true},
        {QStringLiteral("ubuntu:KDE"), true},
        {QStringLiteral("kde"), true},
        {QStringLiteral("GNOME"), false},
        {QStringLiteral("sway"), false},
        {QStringLiteral("KDEX:GNOME"), false},
        {QString(), false},
    };
    for (const auto& [name, used] : desktops) {
        const std::unique_ptr<CompositorWindows> windows =
            SessionWindows::make(waylandSession(), desktop(name), m_connection);
        EXPECT_EQ(windows != nullptr, used) << name.toStdString();
    }
}

// KWin's program that takes every call and answers none: the start goes on at once, the script on
// its way, and the list stays empty.
TEST_F(KWinOwnerTest, ASilentKWinHoldsTheStartUpNot)
{
    StandIn standIn;
    ASSERT_TRUE(standIn.start(namedAsKWin(), m_bus.address(), true)) << standIn.errors().toStdString();
    const std::unique_ptr<CompositorWindows> windows =
        SessionWindows::make(waylandSession(), desktop(QStringLiteral("KDE")), m_connection);
    ASSERT_NE(windows, nullptr) << "the start waited for answers that never came, and gave up";
    EXPECT_TRUE(standIn.waitFor([&] { return !standIn.calls().isEmpty(); }));
    EXPECT_TRUE(windows->windows().isEmpty());
    EXPECT_EQ(windows->activeWindow(), 0u);
}

} // namespace KWinOwnerOnAPrivateBus
