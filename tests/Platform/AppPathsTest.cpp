/*
 * Checks the folders AppPaths picks from environment variables, and the mode and ownership it
 * insists on for private ones. The fixture points HOME and TMPDIR into a fresh temporary directory
 * and unsets the XDG variables, so each test starts from the fallbacks and sets just the variables
 * it is about. One table of path functions drives both the lookup test and the permission test.
 * The tests of the temporary folder go from the runtime directory, through the per-user fallback
 * under TMPDIR, to the cases where that fallback is refused.
 */
#include "Platform/AppPaths.h"

#include "ScopedEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Uses lstat, so a symbolic link is reported as itself and not as its target. A path that cannot
// be read gives 0, which fails a comparison with 0700.
mode_t modeOf(const QString& path)
{
    struct stat info
    {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0) {
        return 0;
    }
    // The mask keeps the setuid, setgid and sticky bits too, so a folder with one of them set does
    // not pass as exactly 0700.
    return info.st_mode & 07777;
}

class AppPathsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        ASSERT_TRUE(QDir().mkpath(home()));
        m_env.set("HOME", QFile::encodeName(home()));
        // Values from the session running the tests would otherwise decide the paths and lead
        // outside the temporary directory.
        for (const char* name :
             {"XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR"}) {
            m_env.unset(name);
        }
        ASSERT_TRUE(QDir().mkpath(tmp()));
        m_env.set("TMPDIR", QFile::encodeName(tmp()));
    }

    QString home() const { return m_root.path() + QStringLiteral("/home"); }
    QString tmp() const { return m_root.path() + QStringLiteral("/tmp"); }
    // The fallback name carries the real user id: for uid 1000 it ends in "-1000" under TMPDIR.
    QString sharedTemporary() const { return tmp() + QStringLiteral("/kestro-") + QString::number(getuid()); }

    QTemporaryDir m_root;
    ScopedEnvironment m_env;
};

// belowVariable is appended as it stands, so it is empty or starts with a slash; fallbackBelowHome
// has none, since the test puts one after the home path. For config, a variable set to /r/xdg
// gives /r/xdg/Kestro, and an unset one gives .config/Kestro under home.
struct XdgCase
{
    const char* name;
    QString (*function)();
    const char* variable;
    const char* belowVariable;
    const char* fallbackBelowHome;
};

const XdgCase kXdgCases[] = {
    {"applicationSupport", &AppPaths::applicationSupport, "XDG_DATA_HOME", "", ".local/share"},
    {"applicationSupportKestro", &AppPaths::applicationSupportKestro, "XDG_DATA_HOME", "/Kestro",
     ".local/share/Kestro"},
    {"applicationSupportBundle", &AppPaths::applicationSupportBundle, "XDG_DATA_HOME", "/io.kestro.Kestro",
     ".local/share/io.kestro.Kestro"},
    {"caches", &AppPaths::caches, "XDG_CACHE_HOME", "", ".cache"},
    {"cachesBundle", &AppPaths::cachesBundle, "XDG_CACHE_HOME", "/io.kestro.Kestro",
     ".cache/io.kestro.Kestro"},
    {"state", &AppPaths::state, "XDG_STATE_HOME", "/Kestro", ".local/state/Kestro"},
    {"config", &AppPaths::config, "XDG_CONFIG_HOME", "/Kestro", ".config/Kestro"},
};

TEST_F(AppPathsTest, XdgVariablesAreHonouredAndRelativeOrMissingOnesFallBackUnderHome)
{
    const QString absolute = m_root.path() + QStringLiteral("/xdg");
    for (const XdgCase& row : kXdgCases) {
        SCOPED_TRACE(row.name);
        const QString fallback = home() + QLatin1Char('/') + QLatin1String(row.fallbackBelowHome);

        m_env.unset(row.variable);
        EXPECT_EQ(row.function(), fallback);

        m_env.set(row.variable, QFile::encodeName(absolute));
        EXPECT_EQ(row.function(), absolute + QLatin1String(row.belowVariable));

        // A relative value counts as unset: the result is the home fallback, not a path below the
        // working directory.
        m_env.set(row.variable, "relative/xdg");
        EXPECT_EQ(row.function(), fallback);
    }
}

TEST_F(AppPathsTest, TheApplicationsOwnFoldersAreMadePrivateAndOldOnesTightened)
{
    for (const XdgCase& row : kXdgCases) {
        // The folder is named after the variable, so rows sharing a variable set it to the same
        // value and different variables never share a folder.
        m_env.set(row.variable,
                  QFile::encodeName(m_root.path() + QStringLiteral("/xdg-") + QLatin1String(row.variable)));
    }
    ASSERT_TRUE(QDir().mkpath(AppPaths::applicationSupportKestro()));
    // Mode 0705: this folder stands for an old one open to others, while the remaining four do not
    // exist yet, so the call below has to tighten as well as create.
    ASSERT_TRUE(QFile::setPermissions(AppPaths::applicationSupportKestro(),
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                          QFileDevice::ExeOther));

    AppPaths::makeOwnFoldersPrivate();

    for (const QString& folder : {AppPaths::applicationSupportKestro(), AppPaths::applicationSupportBundle(),
                                  AppPaths::cachesBundle(), AppPaths::config(), AppPaths::state()}) {
        EXPECT_EQ(modeOf(folder), 0700u) << folder.toStdString();
    }
}

TEST_F(AppPathsTest, EnsureFolderCreatesParentsAndMakesPrivateFoldersOwnerOnly)
{
    m_env.set("XDG_STATE_HOME", QFile::encodeName(m_root.path() + QStringLiteral("/state")));
    const QString logs = AppPaths::state() + QStringLiteral("/logs");

    ASSERT_TRUE(AppPaths::ensureFolder(logs, true));
    EXPECT_EQ(modeOf(logs), 0700u);

    ASSERT_TRUE(QFile::setPermissions(logs, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                QFileDevice::ExeOther));
    ASSERT_TRUE(AppPaths::ensureFolder(logs, true));
    EXPECT_EQ(modeOf(logs), 0700u) << "an existing private folder is tightened";

    const QString file = m_root.path() + QStringLiteral("/plain-file");
    QFile plain(file);
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    // A regular file at the path is a failure, even without asking for a private folder.
    EXPECT_FALSE(AppPaths::ensureFolder(file));
}

TEST_F(AppPathsTest, TemporaryIsAnOwnerOnlyFolderUnderTheRuntimeDirectory)
{
    const QString runtime = m_root.path() + QStringLiteral("/runtime");
    ASSERT_TRUE(QDir().mkpath(runtime));
    m_env.set("XDG_RUNTIME_DIR", QFile::encodeName(runtime));

    const QString path = AppPaths::temporary();

    EXPECT_EQ(path, runtime + QStringLiteral("/kestro"));
    EXPECT_TRUE(QFileInfo(path).isDir());
    EXPECT_EQ(modeOf(path), 0700u);
}

TEST_F(AppPathsTest, TemporaryFallsBackToTmpdirWhenTheRuntimeDirectoryIsUnusable)
{
    const QString runtimeWithFile = m_root.path() + QStringLiteral("/runtime-with-file");
    ASSERT_TRUE(QDir().mkpath(runtimeWithFile));
    // A regular file takes the name the private folder would need inside an otherwise usable
    // runtime directory.
    QFile blocker(runtimeWithFile + QStringLiteral("/kestro"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    struct Case
    {
        const char* name;
        std::optional<QByteArray> runtime;
    };
    // An empty optional unsets the variable. The first row finds no shared folder and has it
    // created; the later rows meet the one already there and must accept it.
    const Case cases[] = {
        {"unset", std::nullopt},
        {"relative", QByteArray("relative/runtime")},
        {"missing", QFile::encodeName(m_root.path() + QStringLiteral("/no-such-runtime"))},
        {"kestro is a file there", QFile::encodeName(runtimeWithFile)},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        if (row.runtime) {
            m_env.set("XDG_RUNTIME_DIR", *row.runtime);
        } else {
            m_env.unset("XDG_RUNTIME_DIR");
        }
        const QString path = AppPaths::temporary();
        EXPECT_EQ(path, sharedTemporary());
        EXPECT_EQ(modeOf(path), 0700u);
    }
}

TEST_F(AppPathsTest, TemporaryRefusesASharedFolderThatIsALink)
{
    const QString elsewhere = m_root.path() + QStringLiteral("/elsewhere");
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    // The link leads to a real folder of the same user, so a check that followed it would find
    // nothing wrong. The runtime variable is unset here, which makes this path the one tried.
    ASSERT_TRUE(QFile::link(elsewhere, sharedTemporary()));

    EXPECT_TRUE(AppPaths::temporary().isEmpty());
    EXPECT_FALSE(AppPaths::ensureFolder(sharedTemporary(), true));
}

TEST_F(AppPathsTest, TemporaryRefusesASharedFolderOwnedBySomeoneElse)
{
    if (geteuid() != 0) {
        GTEST_SKIP() << "only root can make a folder owned by another user";
    }
    constexpr uid_t kNobody = 65534;
    ASSERT_TRUE(QDir().mkpath(sharedTemporary()));
    // Root could still change the mode of this folder, so the refusal has to come from looking at
    // the owner, not from a failing call.
    ASSERT_EQ(::chown(QFile::encodeName(sharedTemporary()).constData(), kNobody, kNobody), 0);

    EXPECT_TRUE(AppPaths::temporary().isEmpty());
    EXPECT_FALSE(AppPaths::ensureFolder(sharedTemporary(), true));
    // Refusing also means leaving the folder alone: it is not taken over by changing its owner.
    EXPECT_EQ(QFileInfo(sharedTemporary()).ownerId(), kNobody);
}

} // namespace
