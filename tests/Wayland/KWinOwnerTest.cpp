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
// its own name and copied as kwin_wayland, answering every call with forged data or never at all,
// taken only as the compositor the session's Wayland socket leads to.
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

    // `listen`: a socket it listens at, as a compositor at the session's Wayland socket.
    bool start(const QString& program, const QString& address, bool silent, const QString& listen = {})
    {
        QStringList arguments{address};
        if (silent) {
            arguments.append(QStringLiteral("--silent"));
        }
        if (!listen.isEmpty()) {
            arguments << QStringLiteral("--listen") << listen;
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

    // The stand-in copied as a program named kwin_wayland, as any program of the user may be (root's
    // own copy when the tests run as root, but in a folder others may write).
    QString namedAsKWin()
    {
        const QString copy = m_folder.filePath(QStringLiteral("kwin_wayland"));
        if (!QFile::exists(copy)) {
            QFile::copy(ownName(), copy);
            QFile::setPermissions(copy, QFile::ReadOwner | QFile::ExeOwner);
        }
        return copy;
    }

    // The session's Wayland socket, where the stand-in listens when it plays the session's compositor.
    QString sessionSocket() const { return m_folder.filePath(QStringLiteral("wayland-test")); }

    // A Wayland session's environment on that desktop, with no Sway socket to find.
    QProcessEnvironment desktop(const QString& name) const
    {
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), name);
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_folder.path());
        environment.insert(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("wayland-test"));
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

TEST(KWinOwner, TakesForKDEsCompositorOnlyKWinsProgramOfTheSystemOrTheSessionsCompositor)
{
    using Facts = CompositorProcess::Facts;
    const uint user = 1000;
    const auto kwin = [](qint64 pid, const char* program, bool system, qint64 parent = 1) {
        return Facts{pid, parent, user, QString::fromLatin1(program), QStringLiteral("kwin_wayland"), system};
    };
    const auto unreadable = [](qint64 pid, qint64 parent) {
        return Facts{pid, parent, user, std::nullopt, QStringLiteral("kwin_wayland"), false};
    };
    const Facts wrapper{
        40,  1, user, QStringLiteral("/usr/bin/kwin_wayland_wrapper"), QStringLiteral("kwin_wayland_wr"),
        true};
    const Facts copiedWrapper{
        40,   1, user, QStringLiteral("/home/u/bin/kwin_wayland_wrapper"), QStringLiteral("kwin_wayland_wr"),
        false};
    struct Case
    {
        const char* what;
        Facts facts;
        std::optional<Facts> session;
        bool compositor;
    };
    const std::vector<Case> cases = {
        {"the system's kwin_wayland", kwin(50, "/usr/bin/kwin_wayland", true), std::nullopt, true},
        {"the system's kwin_x11",
         {50, 1, user, QStringLiteral("/usr/bin/kwin_x11"), QStringLiteral("kwin_x11"), true},
         std::nullopt,
         true},
        {"the system's kwin_wayland replaced by an update since it started",
         kwin(50, "/usr/bin/kwin_wayland (deleted)", true), std::nullopt, true},
        {"another user's kwin_wayland",
         {50, 1, user + 1, QStringLiteral("/usr/bin/kwin_wayland"), QStringLiteral("kwin_wayland"), true},
         std::nullopt,
         false},
        {"a copy named kwin_wayland", kwin(50, "/home/u/bin/kwin_wayland", false), std::nullopt, false},
        {"a copy named kwin_wayland beside another compositor of the session",
         kwin(50, "/home/u/bin/kwin_wayland", false), kwin(60, "/usr/bin/kwin_wayland", true), false},
        {"a copy named kwin_wayland that is the session's compositor",
         kwin(50, "/home/u/bin/kwin_wayland", false), kwin(50, "/home/u/bin/kwin_wayland", false), true},
        {"a system program naming itself kwin_wayland",
         {50, 1, user, QStringLiteral("/usr/bin/python3.12"), QStringLiteral("kwin_wayland"), true},
         std::nullopt,
         false},
        {"the session's compositor of another name",
         {50, 1, user, QStringLiteral("/usr/bin/sway"), QStringLiteral("sway"), true},
         Facts{50, 1, user, QStringLiteral("/usr/bin/sway"), QStringLiteral("sway"), true},
         false},
        {"kwin_wayland with file capabilities, its program unreadable", unreadable(50, 1), std::nullopt,
         false},
        {"kwin_wayland with file capabilities that is the session's compositor", unreadable(50, 1),
         unreadable(50, 1), true},
        {"kwin_wayland with file capabilities started by the system's wrapper holding the session's socket",
         unreadable(50, 40), wrapper, true},
        {"a program named kwin_wayland started by a copied wrapper holding the session's socket",
         unreadable(50, 40), copiedWrapper, false},
        {"a program named kwin_wayland started by another process", unreadable(50, 41), wrapper, false},
    };
    for (const Case& row : cases) {
        EXPECT_EQ(KWinOwner::isCompositor(row.facts, user, row.session), row.compositor) << row.what;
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
    EXPECT_EQ(facts->pid, ::getpid());
    EXPECT_EQ(facts->parent, ::getppid());
    EXPECT_FALSE(facts->systemProgram) << "the tests' own program, built in the build tree";
    EXPECT_FALSE(KWinOwner::isCompositor(*facts, ::getuid(), std::nullopt));
    EXPECT_FALSE(CompositorProcess::factsOf(0));
}

// A system program is a file root owns in a program folder along a path only root may write; a
// root-owned copy elsewhere, or a path through a link, is not one.
TEST(KWinOwner, ASystemProgramIsRootsFileInTheSystemsProgramFolders)
{
    const QString shell = QFileInfo(QStringLiteral("/bin/sh")).canonicalFilePath();
    ASSERT_FALSE(shell.isEmpty());
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString copy = folder.filePath(QStringLiteral("kwin_wayland"));
    ASSERT_TRUE(QFile::copy(shell, copy));
    const std::vector<std::pair<QString, bool>> paths = {
        {shell, true},
        {copy, false},
        {QStringLiteral("/usr/bin/../bin/") + QFileInfo(shell).fileName(), false},
        {QStringLiteral("/usr/bin"), false},
        {QStringLiteral("/usr/bin/kestro-no-such-program"), false},
    };
    for (const auto& [path, system] : paths) {
        EXPECT_EQ(CompositorProcess::isSystemProgram(path), system) << path.toStdString();
    }
}

// A program of the user's that took KWin's name answers the scripting calls and reports a window
// list of its own, under its own name, copied as kwin_wayland, and under its own name as the
// session's compositor: it is asked nothing and its list is never shown.
TEST_F(KWinOwnerTest, AProgramHoldingKWinsNameIsNotTakenForKWin)
{
    struct Case
    {
        const char* what;
        QString program;
        bool sessionsCompositor;
    };
    const std::vector<Case> cases = {
        {"under its own name", ownName(), false},
        {"copied as kwin_wayland", namedAsKWin(), false},
        {"under its own name, the session's compositor", ownName(), true},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        QFile::remove(sessionSocket());
        StandIn standIn;
        ASSERT_TRUE(standIn.start(row.program, m_bus.address(), false,
                                  row.sessionsCompositor ? sessionSocket() : QString()))
            << standIn.errors().toStdString();
        EXPECT_TRUE(KWinOwner::compositorOwner(m_connection, sessionSocket()).isEmpty());

        const std::unique_ptr<CompositorWindows> windows =
            SessionWindows::make(waylandSession(), desktop(QStringLiteral("KDE")), m_connection);
        EXPECT_EQ(windows, nullptr);
        roundTrip();
        ASSERT_TRUE(
            standIn.waitFor([&] { return standIn.calls().contains(QLatin1String("isScriptLoaded")); }));
        EXPECT_EQ(standIn.calls(), QStringList{QStringLiteral("isScriptLoaded")})
            << "only the test's own call reached the program";
    }
}

// KWin's program on the bus, the compositor of the session, in a desktop session that is not KDE's,
// is not used.
TEST_F(KWinOwnerTest, KWinIsUsedOnlyInAKdeSession)
{
    StandIn standIn;
    ASSERT_TRUE(standIn.start(namedAsKWin(), m_bus.address(), false, sessionSocket()))
        << standIn.errors().toStdString();
    EXPECT_FALSE(KWinOwner::compositorOwner(m_connection, sessionSocket()).isEmpty());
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
    ASSERT_TRUE(standIn.start(namedAsKWin(), m_bus.address(), true, sessionSocket()))
        << standIn.errors().toStdString();
    const std::unique_ptr<CompositorWindows> windows =
        SessionWindows::make(waylandSession(), desktop(QStringLiteral("KDE")), m_connection);
    ASSERT_NE(windows, nullptr) << "the start waited for answers that never came, and gave up";
    EXPECT_TRUE(standIn.waitFor([&] { return !standIn.calls().isEmpty(); }));
    EXPECT_TRUE(windows->windows().isEmpty());
    EXPECT_EQ(windows->activeWindow(), 0u);
}

} // namespace KWinOwnerOnAPrivateBus
