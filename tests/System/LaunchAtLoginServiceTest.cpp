/*
 * Checks that LaunchAtLoginService switches start at login on and off by writing and removing a
 * desktop entry in the autostart folder. The fixture points XDG_CONFIG_HOME at a temporary folder,
 * so entryPath() resolves inside it. Besides reading the entry, the tests consult
 * desktop-file-validate and GLib through Python, so both must be installed. The final test covers
 * the quoting of the program path on its own.
 */
#include "Services/System/LaunchAtLoginService.h"

#include "Platform/UrlOpener.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Longest wait for a helper process; waitForFinished returns as soon as the process ends.
constexpr int kValidatorCeilingMs = 60000;

class LaunchAtLoginServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp keeps gtest from running the test body, so no test writes an
        // entry without the temporary folder.
        ASSERT_TRUE(m_config.isValid());
        m_previous = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit());
    }

    void TearDown() override { qputenv("XDG_CONFIG_HOME", m_previous); }

    // Gives an empty string when the entry is absent or cannot be opened.
    static QString entryText()
    {
        QFile file(LaunchAtLoginService::entryPath());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    QTemporaryDir m_config;
    QByteArray m_previous;
};

TEST_F(LaunchAtLoginServiceTest, WritesAndRemovesTheAutostartEntry)
{
    LaunchAtLoginService service(QStringLiteral("/opt/Kestro App/kestro"));
    EXPECT_EQ(LaunchAtLoginService::entryPath(),
              m_config.path() + QStringLiteral("/autostart/io.kestro.Kestro.desktop"));
    EXPECT_FALSE(service.isEnabled());

    ASSERT_TRUE(service.setEnabled(true));
    EXPECT_TRUE(service.isEnabled());
    EXPECT_FALSE(service.requiresApproval());
    const QString text = entryText();
    EXPECT_TRUE(text.startsWith(QStringLiteral("[Desktop Entry]\n"))) << text.toStdString();
    // The space in the path calls for the quotes. The leading newline ties the match to the start
    // of a line, so a TryExec line cannot satisfy it.
    EXPECT_TRUE(text.contains(QStringLiteral("\nExec=\"/opt/Kestro App/kestro\"\n"))) << text.toStdString();
    // The desktop's own validator finds nothing to say about it, not even a hint.
    QProcess validator;
    // Merged so that the empty output expected below covers both streams.
    validator.setProcessChannelMode(QProcess::MergedChannels);
    validator.start(QStringLiteral("desktop-file-validate"), {LaunchAtLoginService::entryPath()});
    ASSERT_TRUE(validator.waitForFinished(kValidatorCeilingMs));
    EXPECT_EQ(validator.exitCode(), 0);
    EXPECT_EQ(validator.readAll(), QByteArray());

    ASSERT_TRUE(service.setEnabled(false));
    EXPECT_FALSE(QFileInfo::exists(LaunchAtLoginService::entryPath()));
    EXPECT_FALSE(service.isEnabled());
    EXPECT_TRUE(service.setEnabled(false)) << "removing an absent entry is no failure";
}

// Whether the desktop's own library (GLib, which GNOME's and Xfce's session managers start the
// login items with) takes the entry as a program it can start.
bool desktopTakesEntry(const QString& entry)
{
    QProcess gio;
    gio.setProcessChannelMode(QProcess::MergedChannels);
    // Exit code 3 means GLib refused the entry, which Python sees as a TypeError. It differs from
    // 1, Python's code for an uncaught exception, so a missing module fails the check below
    // instead of passing for a refusal.
    gio.start(QStringLiteral("/usr/bin/python3"),
              {QStringLiteral("-c"),
               QStringLiteral("import sys, gi\n"
                              "gi.require_version('Gio', '2.0')\n"
                              "from gi.repository import Gio\n"
                              "try:\n"
                              "    taken = Gio.DesktopAppInfo.new_from_filename(sys.argv[1])\n"
                              "except TypeError:\n"
                              "    taken = None\n"
                              "sys.exit(0 if taken else 3)\n"),
               entry});
    EXPECT_TRUE(gio.waitForFinished(kValidatorCeilingMs));
    EXPECT_TRUE(gio.exitCode() == 0 || gio.exitCode() == 3) << gio.readAll().toStdString();
    return gio.exitCode() == 0;
}

TEST_F(LaunchAtLoginServiceTest, TheDesktopSkipsTheEntryOnceTheProgramIsRemoved)
{
    const QString program = m_config.filePath(QStringLiteral("Kestro App/kestro"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(program).path()));
    QFile file(program);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n");
    file.close();
    // GLib accepts a TryExec program only if it is executable, hence the ExeOwner bit.
    ASSERT_TRUE(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));

    LaunchAtLoginService service(program);
    ASSERT_TRUE(service.setEnabled(true));
    EXPECT_TRUE(entryText().contains(QStringLiteral("\nTryExec=") + program + QLatin1Char('\n')))
        << entryText().toStdString();
    EXPECT_TRUE(desktopTakesEntry(LaunchAtLoginService::entryPath()));

    // The entry itself stays on disk unchanged, so the different answer comes from the missing
    // program alone.
    ASSERT_TRUE(QFile::remove(program));
    EXPECT_FALSE(desktopTakesEntry(LaunchAtLoginService::entryPath()))
        << "a login item that outlives its program";
}

TEST_F(LaunchAtLoginServiceTest, AnEntrySwitchedOffByTheDesktopIsNotEnabled)
{
    LaunchAtLoginService service(QStringLiteral("/usr/bin/kestro"));
    ASSERT_TRUE(service.setEnabled(true));
    QFile file(LaunchAtLoginService::entryPath());
    ASSERT_TRUE(file.open(QIODevice::Append));
    // Hidden=true marks a desktop entry as deleted, so isEnabled() has to look at the content and
    // not only at whether the file exists.
    file.write("Hidden=true\n");
    file.close();
    EXPECT_FALSE(service.isEnabled());
}

TEST_F(LaunchAtLoginServiceTest, FailsWithoutTouchingAnythingWhenTheEntryCannotBeWritten)
{
    // A plain file where the folder belongs makes the write fail whatever rights the user running
    // the test has.
    QFile blocker(m_config.path() + QStringLiteral("/autostart"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    LaunchAtLoginService service(QStringLiteral("/usr/bin/kestro"));
    EXPECT_FALSE(service.setEnabled(true));
    EXPECT_FALSE(service.isEnabled());

    // The newline would end the Exec line and start a second one. No value can be written for such
    // a path, so enabling fails.
    LaunchAtLoginService unquotable(QStringLiteral("/tmp/evil\nExec=rm -rf ~"));
    // With the blocker gone, the refusal can only be due to the path.
    QFile::remove(blocker.fileName());
    EXPECT_FALSE(unquotable.setEnabled(true));
    EXPECT_FALSE(QFileInfo::exists(LaunchAtLoginService::entryPath()));
}

// Applies the inherited scheme check but records the address instead of opening it, so the test
// starts no file manager.
class RecordingUrlOpener : public UrlOpener
{
public:
    QList<QUrl> opened;

    bool open(const QUrl& url, const QStringList& allowedSchemes) override
    {
        if (!isAllowed(url, allowedSchemes)) {
            return false;
        }
        opened << url;
        return true;
    }
};

TEST_F(LaunchAtLoginServiceTest, SettingsOpenTheAutostartFolder)
{
    RecordingUrlOpener opener;
    LaunchAtLoginService service(QStringLiteral("/usr/bin/kestro"));
    EXPECT_TRUE(service.openSystemSettings(opener));
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(opener.opened.constFirst(),
              QUrl::fromLocalFile(m_config.path() + QStringLiteral("/autostart")));
    // Nothing was enabled in this fresh config folder, so the autostart folder exists only because
    // openSystemSettings() created it.
    EXPECT_TRUE(QFileInfo(opener.opened.constFirst().toLocalFile()).isDir());
}

// Two layers of escaping apply before the C++ literal adds its own. For a$b, quoting puts one
// backslash before the dollar sign and the desktop entry's string rules double it, so the file
// holds two and the literal shows four. A backslash in the path becomes two, then four, written as
// eight. A percent sign is doubled because it starts a field code, and needs no quotes. Paths that
// are empty, relative or contain a newline give an empty value.
TEST(LaunchAtLoginExecTest, QuotesAndEscapesTheProgramPath)
{
    const struct
    {
        const char* path;
        const char* exec;
    } cases[] = {
        {"/usr/bin/kestro", "/usr/bin/kestro"},
        {"/opt/My App/kestro", "\"/opt/My App/kestro\""},
        {"/opt/a$b/kestro", "\"/opt/a\\\\$b/kestro\""},
        {"/opt/a\"b`c/kestro", "\"/opt/a\\\\\"b\\\\`c/kestro\""},
        {"/opt/100%/kestro", "/opt/100%%/kestro"},
        {"/opt/a\\b/kestro", "\"/opt/a\\\\\\\\b/kestro\""},
        {"/opt/line\nbreak", ""},
        {"relative/kestro", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LaunchAtLoginService::execValue(QString::fromUtf8(c.path)), QString::fromUtf8(c.exec))
            << c.path;
    }
}

} // namespace
