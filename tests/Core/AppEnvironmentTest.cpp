/*
 * Checks how settings travel from a property list file through InfoPlist to the values of
 * AppEnvironment. The helpers build a list from bare entries and save it in a temporary folder,
 * and MessageCapture records what is logged for a missing key. The last two tests set
 * KESTRO_INFO_PLIST before the first read, because that read fixes the values for the rest of the
 * process, and unset it at the end.
 */
#include "Core/AppEnvironment.h"
#include "Core/InfoPlist.h"

#include "MessageCapture.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Wraps the entries in a complete document, so a test spells out just the keys it is about. The
// entries go in as raw XML and are not escaped.
QByteArray plistWith(const QByteArray& entries)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\"><dict>" +
           entries + "</dict></plist>";
}

// Each call writes the same name in the folder, so a second call replaces the content of the
// first; a test uses that to change the list behind a path already read. The file is closed, and
// its bytes flushed, when the QFile goes out of scope, before a caller reads the path.
QString writeFile(const QTemporaryDir& dir, const QByteArray& content)
{
    const QString path = dir.filePath(QStringLiteral("Info.plist"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(content);
    return path;
}

} // namespace

TEST(InfoPlistTest, KeepsTextValuesVerbatimAndIgnoresOtherTypes)
{
    const InfoPlist plist =
        InfoPlist::fromData(plistWith("<key>KSApiBaseURL</key><string>  https://a.example/ </string>"
                                      "<key>Flag</key><true/>"
                                      "<key>Nested</key><dict><key>x</key><string>y</string></dict>"
                                      "<key>KSWsBaseURL</key><string>wss://b.example</string>"));

    EXPECT_EQ(plist.string(QStringLiteral("KSApiBaseURL")), QStringLiteral("  https://a.example/ "));
    EXPECT_EQ(plist.string(QStringLiteral("KSWsBaseURL")), QStringLiteral("wss://b.example"));
    // A boolean is no text, and a key inside a nested dictionary does not surface at the top
    // level, so both lookups give no value.
    EXPECT_FALSE(plist.string(QStringLiteral("Flag")).has_value());
    EXPECT_FALSE(plist.string(QStringLiteral("x")).has_value());
}

TEST(InfoPlistTest, MalformedOrMissingFileIsEmpty)
{
    EXPECT_TRUE(InfoPlist::fromData("<plist><dict><key>a</key><string>b</dict>").isEmpty());
    EXPECT_TRUE(InfoPlist::fromFile(QStringLiteral("/nonexistent/Info.plist")).isEmpty());
}

// A pipe, an endless device, a huge file or a folder at the description's path gives an empty
// description at once; a link to a real description is followed.
TEST(InfoPlistTest, WhatIsNoPlainFileWithinTheBoundIsEmpty)
{
    QTemporaryDir dir;
    const QString pipe = dir.filePath(QStringLiteral("pipe.plist"));
    // A pipe without a writer blocks a plain open for reading, so a failure here could show as a
    // hang rather than a false expectation.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString zero = dir.filePath(QStringLiteral("zero.plist"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));
    const QString huge = dir.filePath(QStringLiteral("huge.plist"));
    QFile hugeFile(huge);
    ASSERT_TRUE(hugeFile.open(QIODevice::WriteOnly));
    // One byte beyond the bound is enough to be refused.
    ASSERT_TRUE(hugeFile.resize(InfoPlist::kMaxBytes + 1));
    hugeFile.close();
    for (const QString& path : {pipe, zero, huge, dir.path()}) {
        EXPECT_TRUE(InfoPlist::fromFile(path).isEmpty()) << path.toStdString();
    }
    const QString real =
        writeFile(dir, plistWith("<key>KSApiBaseURL</key><string>https://a.example</string>"));
    const QString linked = dir.filePath(QStringLiteral("linked.plist"));
    ASSERT_TRUE(QFile::link(real, linked));
    EXPECT_EQ(InfoPlist::fromFile(linked).string(QStringLiteral("KSApiBaseURL")),
              QStringLiteral("https://a.example"));
}

TEST(AppEnvironmentTest, MissingOrEmptyKeyGivesEmptyTextAndReportsTheKey)
{
    const InfoPlist plist = InfoPlist::fromData(plistWith("<key>KSApiBaseURL</key><string></string>"));
    MessageCapture capture;

    // An empty string counts as missing, just like an absent key: both give empty text and one
    // message each.
    EXPECT_EQ(AppEnvironment::string(plist, QStringLiteral("KSApiBaseURL")), QString());
    EXPECT_EQ(AppEnvironment::string(plist, QStringLiteral("KSWsBaseURL")), QString());

    // Asserted, not just expected, since at(0) and at(1) need two entries.
    ASSERT_EQ(capture.messages().size(), 2);
    EXPECT_TRUE(capture.messages().at(0).startsWith(
        QStringLiteral("AppEnvironment: missing Info.plist key KSApiBaseURL")));
    EXPECT_TRUE(capture.messages().at(1).startsWith(
        QStringLiteral("AppEnvironment: missing Info.plist key KSWsBaseURL")));
}

// The lookups are made once per process, so each test that reads them is the only test of a suite
// that runs in a process of its own (tests/Core/CMakeLists.txt).
TEST(AppEnvironmentFirstReadTest, ReadsTheFileNamedByTheEnvironmentWithSpacesKept)
{
    QTemporaryDir dir;
    const QString path =
        writeFile(dir, plistWith("<key>KSApiBaseURL</key><string> http://127.0.0.1:1/ </string>"
                                 "<key>KSWsBaseURL</key><string>ws://127.0.0.1:2</string>"
                                 "<key>KSAuthIssuerURL</key><string>http://127.0.0.1:1/realm</string>"
                                 "<key>KSOAuthRedirectScheme</key><string>kestro-test</string>"));
    qputenv("KESTRO_INFO_PLIST", path.toLocal8Bit());

    EXPECT_EQ(AppEnvironment::infoPlistPath(), path);
    EXPECT_EQ(AppEnvironment::apiBaseURL(), QStringLiteral(" http://127.0.0.1:1/ "));
    EXPECT_EQ(AppEnvironment::wsBaseURL(), QStringLiteral("ws://127.0.0.1:2"));
    EXPECT_EQ(AppEnvironment::authIssuerURL(), QStringLiteral("http://127.0.0.1:1/realm"));
    EXPECT_EQ(AppEnvironment::oauthRedirectURI(), QStringLiteral("kestro-test://oauth/callback"));
    qunsetenv("KESTRO_INFO_PLIST");
}

TEST(AppEnvironmentFixedValuesTest, MissingSchemeIsReportedOnlyWhenFirstReadAndValuesStayFixed)
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, plistWith("<key>KSApiBaseURL</key><string>http://one</string>"));
    qputenv("KESTRO_INFO_PLIST", path.toLocal8Bit());
    MessageCapture capture;

    EXPECT_EQ(AppEnvironment::apiBaseURL(), QStringLiteral("http://one"));
    // KSOAuthRedirectScheme is already absent from the file, yet nothing is logged until the
    // redirect address is asked for.
    EXPECT_TRUE(capture.messages().isEmpty());

    // A missing scheme leaves the rest of the address in place, so the result starts at the colon.
    EXPECT_EQ(AppEnvironment::oauthRedirectURI(), QStringLiteral("://oauth/callback"));
    ASSERT_EQ(capture.messages().size(), 1);
    EXPECT_TRUE(capture.messages().first().contains(QStringLiteral("KSOAuthRedirectScheme")));

    // Changing the file after the first read changes nothing for this process.
    writeFile(dir, plistWith("<key>KSApiBaseURL</key><string>http://two</string>"));
    EXPECT_EQ(AppEnvironment::apiBaseURL(), QStringLiteral("http://one"));
    qunsetenv("KESTRO_INFO_PLIST");
}
