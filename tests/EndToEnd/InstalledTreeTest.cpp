#include "AppLog.h"
#include "BuildTreePath.h"
#include "ChildProcessReaper.h"
#include "EndToEndSession.h"
#include "KestroProcess.h"
#include "KestroSandbox.h"
#include "TestServer.h"
#include "X11Desktop.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <iostream>
#include <memory>

// The application as a user's installation holds it: this build installed by `cmake --install`
// under a temporary prefix (the build's own programs, not built again), its files checked where the
// desktop looks for them and by the desktop's own validators, and the installed kestro started from
// there against the test server, finding its Info.plist, string tables, tools and helpers in the
// installed tree.
namespace InstalledTree {

constexpr int kInstallCeilingMs = 120000;
constexpr int kCeilingMs = 60000;
// Narrower than the main window at any size it takes, wider than any overlay.
constexpr int kSmallestMainWindowWidth = 600;
const auto kOwnFiles = QStringLiteral("kestro.OwnFiles");
const auto kInterfaceLocale = QStringLiteral("kestro.InterfaceLocale");
const auto kInstanceChannel = QStringLiteral("kestro.InstanceChannel");
const auto kDesktopEntry = QStringLiteral("share/applications/io.kestro.Kestro.desktop");
const auto kMetainfo = QStringLiteral("share/metainfo/io.kestro.Kestro.metainfo.xml");

struct ProgramRun
{
    int exitCode = -1;
    QString output;
};

// Runs a program to its end (nothing else is waited for meanwhile).
ProgramRun runToEnd(const QString& program, const QStringList& arguments,
                    const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(kInstallCeilingMs) || process.exitStatus() != QProcess::NormalExit) {
        return {-1, program + QStringLiteral(" did not finish: ") + process.errorString()};
    }
    return {process.exitCode(), QString::fromUtf8(process.readAll())};
}

bool waitUntil(const std::function<bool()>& condition, int ceilingMs = kCeilingMs)
{
    return QTest::qWaitFor(condition, ceilingMs);
}

class InstalledTreeTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        prefix = new QTemporaryDir;
        const QString cmake = QStandardPaths::findExecutable(QStringLiteral("cmake"));
        installed = prefix->isValid() && !cmake.isEmpty()
                        ? runToEnd(cmake, {QStringLiteral("--install"), buildTreePath(KESTRO_BUILD_TREE),
                                           QStringLiteral("--prefix"), prefix->path()})
                        : ProgramRun{-1, QStringLiteral("no temporary folder, or no cmake on PATH")};
    }

    static void TearDownTestSuite()
    {
        delete prefix;
        prefix = nullptr;
    }

    void SetUp() override { ASSERT_EQ(installed.exitCode, 0) << installed.output.toStdString(); }

    static QString path(const QString& relative) { return prefix->filePath(relative); }

    static QTemporaryDir* prefix;
    static ProgramRun installed;
};

QTemporaryDir* InstalledTreeTest::prefix = nullptr;
ProgramRun InstalledTreeTest::installed;

TEST_F(InstalledTreeTest, InstallsEachFileWhereTheDesktopAndTheApplicationLookForIt)
{
    const struct
    {
        const char* file;
        bool executable;
    } expected[] = {
        {"bin/kestro", true},
        {"libexec/kestro/kestro-terminal", true},
        {"libexec/kestro/agent-desktop", true},
        {"share/kestro/Info.plist", false},
        {"share/kestro/translations/kestro_en.qm", false},
        {"share/applications/io.kestro.Kestro.desktop", false},
        {"share/metainfo/io.kestro.Kestro.metainfo.xml", false},
        {"share/icons/hicolor/48x48/apps/io.kestro.Kestro.png", false},
        {"share/icons/hicolor/64x64/apps/io.kestro.Kestro.png", false},
        {"share/icons/hicolor/128x128/apps/io.kestro.Kestro.png", false},
        {"share/icons/hicolor/256x256/apps/io.kestro.Kestro.png", false},
        {"share/icons/hicolor/scalable/apps/io.kestro.Kestro.svg", false},
        {"share/doc/kestro/copyright", false},
        {"share/doc/kestro/changelog.gz", false},
        {"share/man/man1/kestro.1.gz", false},
    };
    for (const auto& item : expected) {
        const QFileInfo info(path(QLatin1String(item.file)));
        EXPECT_TRUE(info.isFile()) << item.file;
        EXPECT_EQ(info.isExecutable(), item.executable) << item.file;
    }
    // The test programs and the build's own tools stay in the build tree.
    EXPECT_EQ(QDir(path(QStringLiteral("bin"))).entryList(QDir::Files),
              QStringList{QStringLiteral("kestro")});

    QFile entry(path(kDesktopEntry));
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(entry.readAll()).split(QLatin1Char('\n'));
    EXPECT_TRUE(lines.contains(QStringLiteral("MimeType=x-scheme-handler/kestro;")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Exec=kestro %u")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Icon=io.kestro.Kestro")));
}

TEST_F(InstalledTreeTest, TheDesktopEntryAndTheAppStreamDescriptionPassTheirValidatorsAndTheSchemeIsHandled)
{
    const ProgramRun entry = runToEnd(QStringLiteral("desktop-file-validate"), {path(kDesktopEntry)});
    EXPECT_EQ(entry.exitCode, 0) << entry.output.toStdString();
    // Hints and warnings are printed too, and exit 0: the entry is clean only without any.
    EXPECT_EQ(entry.output, QString()) << entry.output.toStdString();

    // The desktop's cache of handlers, as the package's trigger brings it up to date, hands the
    // application's addresses to the installed entry.
    const ProgramRun cache =
        runToEnd(QStringLiteral("update-desktop-database"), {path(QStringLiteral("share/applications"))});
    ASSERT_EQ(cache.exitCode, 0) << cache.output.toStdString();
    QTemporaryDir user;
    QProcessEnvironment desktop;
    desktop.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
    for (const char* folder : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"}) {
        desktop.insert(QLatin1String(folder), user.path());
    }
    desktop.insert(QStringLiteral("XDG_DATA_DIRS"), path(QStringLiteral("share")));
    const ProgramRun handler = runToEnd(
        QStringLiteral("xdg-mime"),
        {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("x-scheme-handler/kestro")},
        desktop);
    EXPECT_EQ(handler.exitCode, 0) << handler.output.toStdString();
    EXPECT_EQ(handler.output.trimmed(), QStringLiteral("io.kestro.Kestro.desktop"));

    const ProgramRun description =
        runToEnd(QStringLiteral("appstreamcli"),
                 {QStringLiteral("validate"), QStringLiteral("--no-net"), path(kMetainfo)});
    EXPECT_EQ(description.exitCode, 0) << description.output.toStdString();
}

// Help and version are answered in a terminal without any display; without a graphical session
// the program says so plainly instead of failing in the windowing system's start (which tells the
// user to reinstall).
TEST_F(InstalledTreeTest, AnswersHelpAndVersionWithoutADisplayAndSaysWhenThereIsNoGraphicalSession)
{
    QProcessEnvironment terminal = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        terminal.remove(QLatin1String(name));
    }
    const QString program = path(QStringLiteral("bin/kestro"));

    const ProgramRun help = runToEnd(program, {QStringLiteral("--help")}, terminal);
    EXPECT_EQ(help.exitCode, 0) << help.output.toStdString();
    EXPECT_TRUE(help.output.startsWith(QStringLiteral("Usage: kestro [URL...]")))
        << help.output.toStdString();

    const ProgramRun version = runToEnd(program, {QStringLiteral("--version")}, terminal);
    EXPECT_EQ(version.exitCode, 0) << version.output.toStdString();
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^Kestro \\d+\\.\\d+\\.\\d+\n$")).match(version.output).hasMatch())
        << version.output.toStdString();

    const ProgramRun bare = runToEnd(program, {}, terminal);
    EXPECT_EQ(bare.exitCode, 1) << bare.output.toStdString();
    EXPECT_TRUE(bare.output.contains(QStringLiteral("no graphical session"))) << bare.output.toStdString();
    EXPECT_FALSE(bare.output.contains(QStringLiteral("einstall"))) << bare.output.toStdString();
}

// Every program and on-demand module binds its symbols at load and keeps its relocated data
// read-only afterwards (full RELRO), the package's hardening.
TEST_F(InstalledTreeTest, EveryProgramAndModuleIsLinkedWithFullRelro)
{
    QStringList binaries{path(QStringLiteral("bin/kestro"))};
    const QDir helpers(path(QStringLiteral("libexec/kestro")));
    for (const QString& name : helpers.entryList(QDir::Files | QDir::Executable)) {
        binaries.append(helpers.filePath(name));
    }
    for (const QString& name : helpers.entryList({QStringLiteral("*.so")}, QDir::Files)) {
        if (!binaries.contains(helpers.filePath(name))) {
            binaries.append(helpers.filePath(name));
        }
    }
    ASSERT_GE(helpers.entryList({QStringLiteral("*.so")}, QDir::Files).size(), 7)
        << helpers.entryList(QDir::Files).join(' ').toStdString();
    for (const QString& binary : binaries) {
        SCOPED_TRACE(binary.toStdString());
        const ProgramRun program =
            runToEnd(QStringLiteral("readelf"),
                     {QStringLiteral("-W"), QStringLiteral("-l"), QStringLiteral("-d"), binary});
        ASSERT_EQ(program.exitCode, 0) << program.output.toStdString();
        EXPECT_TRUE(program.output.contains(QStringLiteral("GNU_RELRO"))) << "no read-only relocations";
        EXPECT_TRUE(program.output.contains(
            QRegularExpression(QStringLiteral("\\(FLAGS\\)\\s+BIND_NOW|\\(FLAGS_1\\)\\s+Flags:.*\\bNOW\\b"))))
            << "symbols bound lazily";
    }
}

// The software centres' list of releases is the package's changelog: the same versions with the
// same days, newest first.
TEST_F(InstalledTreeTest, TheAppStreamReleasesAreTheChangelogsEntries)
{
    const ProgramRun changelog =
        runToEnd(QStringLiteral("gzip"),
                 {QStringLiteral("-dc"), path(QStringLiteral("share/doc/kestro/changelog.gz"))});
    ASSERT_EQ(changelog.exitCode, 0) << changelog.output.toStdString();
    QStringList expected;
    QString version;
    const QRegularExpression heading(QStringLiteral("^kestro \\(([^)]+)\\)"));
    const QRegularExpression trailer(QStringLiteral("^ -- .*>  (.+)$"));
    for (const QString& line : changelog.output.split(QLatin1Char('\n'))) {
        if (const auto match = heading.match(line); match.hasMatch()) {
            version = match.captured(1);
        } else if (const auto match = trailer.match(line); match.hasMatch() && !version.isEmpty()) {
            const QDate day = QDateTime::fromString(match.captured(1), Qt::RFC2822Date).date();
            expected.append(version + QLatin1Char(' ') + day.toString(Qt::ISODate));
            version.clear();
        }
    }
    ASSERT_FALSE(expected.isEmpty()) << changelog.output.toStdString();

    QFile metainfo(path(kMetainfo));
    ASSERT_TRUE(metainfo.open(QIODevice::ReadOnly));
    QStringList releases;
    const QRegularExpression release(QStringLiteral("<release version=\"([^\"]+)\" date=\"([^\"]+)\""));
    for (auto it = release.globalMatch(QString::fromUtf8(metainfo.readAll())); it.hasNext();) {
        const auto match = it.next();
        releases.append(match.captured(1) + QLatin1Char(' ') + match.captured(2));
    }
    EXPECT_EQ(releases, expected);
}

class InstalledApplicationTest : public InstalledTreeTest
{
protected:
    void SetUp() override
    {
        InstalledTreeTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        if (const QString missing = EndToEndSession::missingPart(); !missing.isEmpty()) {
            GTEST_SKIP() << missing.toStdString();
        }
        ASSERT_TRUE(reaper.isActive());
        const Result<void, QString> started = server.start();
        ASSERT_TRUE(started) << started.error().toStdString();
        // The installed application reads the test server's addresses from its own Info.plist.
        ASSERT_TRUE(server.writeInfoPlist(path(QStringLiteral("share/kestro/Info.plist"))));
        sandbox = std::make_unique<KestroSandbox>(server);
        ASSERT_TRUE(sandbox->isValid());
        ASSERT_TRUE(runtime.isValid());
        log = std::make_unique<AppLog>(sandbox->logFolder());
        environment = sandbox->environment();
        environment.remove(QStringLiteral("KESTRO_INFO_PLIST"));
        // The English string table is one the installed tree must provide.
        environment.insert(QStringLiteral("LANGUAGE"), QStringLiteral("en"));
        // The terminal tool's socket lies in this test's own runtime folder.
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        kestro = std::make_unique<KestroProcess>(*sandbox, path(QStringLiteral("bin/kestro")));
    }

    void TearDown() override
    {
        if (HasFailure() && kestro) {
            std::cerr << "--- kestro output ---\n" << kestro->output().toStdString() << "--- end ---\n";
        }
    }

    ChildProcessReaper reaper;
    TestServer server;
    QTemporaryDir runtime;
    std::unique_ptr<KestroSandbox> sandbox;
    std::unique_ptr<AppLog> log;
    QProcessEnvironment environment;
    std::unique_ptr<KestroProcess> kestro;
};

TEST_F(InstalledApplicationTest, StartsToItsFirstWindowWithTheFilesOfItsInstalledTree)
{
    environment.insert(QStringLiteral("KESTRO_EXIT_ON_FIRST_WINDOW"), QStringLiteral("1"));
    kestro->setEnvironment(environment);
    ASSERT_TRUE(kestro->start());
    // The process id is gone once the process has ended.
    const qint64 pid = kestro->pid();
    ASSERT_TRUE(kestro->exitsCleanly(kCeilingMs)) << "no first window shown, or a failed exit";

    const QString root = QDir(prefix->path()).canonicalPath();
    const QStringList files = log->messages(pid, kOwnFiles);
    EXPECT_TRUE(files.contains(QStringLiteral("installed tree ") + root)) << files.join('\n').toStdString();
    EXPECT_TRUE(
        files.contains(QStringLiteral("Info.plist ") + root + QStringLiteral("/share/kestro/Info.plist")))
        << files.join('\n').toStdString();
    EXPECT_TRUE(
        files.contains(QStringLiteral("translations ") + root + QStringLiteral("/share/kestro/translations")))
        << files.join('\n').toStdString();
    EXPECT_TRUE(files.contains(QStringLiteral("tools ") + root + QStringLiteral("/libexec/kestro")))
        << files.join('\n').toStdString();
    EXPECT_TRUE(files.contains(QStringLiteral("helpers ") + root + QStringLiteral("/libexec/kestro")))
        << files.join('\n').toStdString();

    // The sign-in screen's first picture is drawn before the style sheet of scroll bars and menus.
    const QStringList scenes = log->messages(pid, QStringLiteral("kestro.RootScenes"));
    EXPECT_EQ(scenes, QStringList{QStringLiteral("showing the sign-in screen")})
        << scenes.join('\n').toStdString();
    const QStringList controlStyle = log->messages(pid, QStringLiteral("kestro.ControlStyle"));
    EXPECT_TRUE(controlStyle.isEmpty()) << controlStyle.join('\n').toStdString();

    const QStringList locale = log->messages(pid, kInterfaceLocale);
    ASSERT_FALSE(locale.isEmpty());
    EXPECT_TRUE(locale.constLast().contains(root + QStringLiteral("/share/kestro/translations/kestro_en.qm")))
        << locale.join('\n').toStdString();
}

// What the dynamic loader did from the start to the first window, as it reports it itself: every
// object it loaded (the program's libraries and those loaded later, Qt's plugins among them) and
// the order it looks symbols up in (the program, the libraries it names, then theirs).
struct LoaderReport
{
    QStringList loaded;
    QStringList searchOrder;
};

LoaderReport readLoaderReport(const QString& file)
{
    QFile report(file);
    if (!report.open(QIODevice::ReadOnly)) {
        return {};
    }
    LoaderReport read;
    const QRegularExpression loaded(
        QStringLiteral("\\bfile=(\\S+) \\[0\\];  (needed|dynamically loaded) by"));
    const QRegularExpression scope(QStringLiteral("^\\s*\\d+:\\s+scope 0: (.+)$"));
    for (const QString& line : QString::fromUtf8(report.readAll()).split(QLatin1Char('\n'))) {
        if (const auto match = loaded.match(line); match.hasMatch()) {
            read.loaded.append(QFileInfo(match.captured(1)).fileName());
        } else if (const auto match = scope.match(line); match.hasMatch() && read.searchOrder.isEmpty()) {
            for (const QString& object : match.captured(1).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                read.searchOrder.append(QFileInfo(object).fileName());
            }
        }
    }
    return read;
}

// The position of the first object in `order` whose file name starts with `library`; -1 if none.
qsizetype positionOf(const QStringList& order, const QString& library)
{
    for (qsizetype i = 0; i < order.size(); ++i) {
        // A library by its soname (libX11.so.6), a plugin by its file name alone (libqsvgicon.so).
        if (order.at(i) == library || order.at(i).startsWith(library + QLatin1Char('.'))) {
            return i;
        }
    }
    return -1;
}

// The icon the window manager shows for a window, as another X client reads it (_NET_WM_ICON).
bool carriesAnIcon(quint64 window)
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"),
                {QStringLiteral("-id"), QString::number(window), QStringLiteral("_NET_WM_ICON")});
    if (!xprop.waitForFinished(kCeilingMs)) {
        return false;
    }
    const QString answer = QString::fromUtf8(xprop.readAllStandardOutput());
    return answer.startsWith(QStringLiteral("_NET_WM_ICON(CARDINAL)")) &&
           !answer.contains(QStringLiteral("not found"));
}

// The icon is set once the first window is on screen; the running application's window has it.
TEST_F(InstalledApplicationTest, ItsWindowCarriesTheApplicationsIcon)
{
    const X11Desktop x;
    ASSERT_TRUE(x.isAvailable());
    kestro->setEnvironment(environment);
    ASSERT_TRUE(kestro->start());
    quint64 window = 0;
    // Its first window is the largest; an overlay that shows for a moment at the start is smaller.
    ASSERT_TRUE(waitUntil([&] {
        window = x.windowsOf(kestro->pid()).value(0);
        const std::optional<QRect> frame = window != 0 ? x.geometry(window) : std::nullopt;
        return frame && frame->width() >= kSmallestMainWindowWidth;
    })) << "kestro shows no window";
    EXPECT_TRUE(waitUntil([&] { return carriesAnIcon(window); })) << "window " << window << " has no icon";
}

// Up to its first window the application loads no library it does not use, and the loader's
// lookups for the libraries Qt's own libraries use most (Unicode, D-Bus, Xlib and XCB, the text and
// picture libraries) end before they pass the libraries only the application's own features use.
TEST_F(InstalledApplicationTest, LoadsForItsFirstWindowOnlyWhatItUsesAndLooksUpQtsLibrariesFirst)
{
    QTemporaryDir reports;
    ASSERT_TRUE(reports.isValid());
    environment.insert(QStringLiteral("KESTRO_EXIT_ON_FIRST_WINDOW"), QStringLiteral("1"));
    environment.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("files,scopes"));
    environment.insert(QStringLiteral("LD_DEBUG_OUTPUT"), reports.filePath(QStringLiteral("loader")));
    kestro->setEnvironment(environment);
    ASSERT_TRUE(kestro->start());
    const qint64 pid = kestro->pid();
    ASSERT_TRUE(kestro->exitsCleanly(kCeilingMs)) << "no first window shown, or a failed exit";

    const LoaderReport report = readLoaderReport(reports.filePath(QStringLiteral("loader.%1").arg(pid)));
    ASSERT_GE(positionOf(report.loaded, QStringLiteral("libQt6Widgets.so")), 0)
        << report.loaded.join(' ').toStdString();
    ASSERT_EQ(report.searchOrder.value(0), QStringLiteral("kestro"))
        << report.searchOrder.join(' ').toStdString();
    // The SVG icon engine draws the windows' icon, which comes once the first window is on screen;
    // the screen's capture libraries come with the first capture (or list of windows).
    for (const QString& unused : {QStringLiteral("libQt6Concurrent.so"), QStringLiteral("libqsvgicon.so"),
                                  QStringLiteral("libpipewire-0.3.so"), QStringLiteral("libXcomposite.so"),
                                  QStringLiteral("libXrandr.so")}) {
        EXPECT_EQ(positionOf(report.loaded, unused), -1) << unused.toStdString() << " loaded";
    }
    const QStringList qtsLibraries{QStringLiteral("libicuuc.so"),      QStringLiteral("libdbus-1.so"),
                                   QStringLiteral("libX11.so"),        QStringLiteral("libxcb.so"),
                                   QStringLiteral("libharfbuzz.so"),   QStringLiteral("libfreetype.so"),
                                   QStringLiteral("libfontconfig.so"), QStringLiteral("libpng16.so"),
                                   QStringLiteral("libglib-2.0.so")};
    const QStringList applicationsLibraries{
        QStringLiteral("libqt6keychain.so"), QStringLiteral("libQCoro6DBus.so"),
        QStringLiteral("libXtst.so"),        QStringLiteral("libXi.so"),
        QStringLiteral("libQt6Sql.so"),      QStringLiteral("libQt6Svg.so")};
    for (const QString& library : qtsLibraries) {
        const qsizetype position = positionOf(report.searchOrder, library);
        ASSERT_GE(position, 0) << library.toStdString() << " not in "
                               << report.searchOrder.join(' ').toStdString();
        for (const QString& later : applicationsLibraries) {
            const qsizetype laterPosition = positionOf(report.searchOrder, later);
            EXPECT_TRUE(laterPosition < 0 || position < laterPosition)
                << library.toStdString() << " looked up after " << later.toStdString() << ": "
                << report.searchOrder.join(' ').toStdString();
        }
    }
}

TEST_F(InstalledApplicationTest, ItsTerminalToolGetsTheRunningApplicationsAnswer)
{
    kestro->setEnvironment(environment);
    ASSERT_TRUE(kestro->start());
    ASSERT_TRUE(waitUntil([&] { return log->contains(kestro->pid(), kInstanceChannel, "First instance"); }));
    const QString socket = runtime.filePath(QStringLiteral("kestro/kestro-terminal.sock"));
    ASSERT_TRUE(waitUntil([&] { return QFileInfo::exists(socket); })) << "the terminal tool does not listen";

    const ProgramRun answer = runToEnd(path(QStringLiteral("libexec/kestro/kestro-terminal")),
                                       {QStringLiteral("list")}, environment);
    EXPECT_EQ(answer.exitCode, 0) << answer.output.toStdString();
    EXPECT_EQ(answer.output.trimmed(), QStringLiteral("Запущенных сессий агентов в терминалах нет."));
}

// The desktop tool the agents are handed answers from the installed helpers folder.
TEST_F(InstalledApplicationTest, ItsDesktopToolAnswersFromTheHelpersFolder)
{
    const ProgramRun answer =
        runToEnd(path(QStringLiteral("libexec/kestro/agent-desktop")),
                 {QStringLiteral("skills"), QStringLiteral("get"), QStringLiteral("desktop")}, environment);
    EXPECT_EQ(answer.exitCode, 0) << answer.output.toStdString();
    const QJsonObject reply = QJsonDocument::fromJson(answer.output.toUtf8()).object();
    EXPECT_TRUE(reply.value(QLatin1String("ok")).toBool()) << answer.output.toStdString();
    EXPECT_TRUE(reply.value(QLatin1String("data"))
                    .toObject()
                    .value(QLatin1String("content"))
                    .toString()
                    .startsWith(QStringLiteral("### agent-desktop")))
        << answer.output.toStdString();
}

} // namespace InstalledTree
