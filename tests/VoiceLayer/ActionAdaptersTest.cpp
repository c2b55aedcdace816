/*
 * Runs voice actions by name with JSON parameters and checks the outcome along with what reached
 * the system. The process launcher and the URL opener are fakes that record their calls, so no
 * real application or link opens. SetUp writes desktop entries into a temporary folder where the
 * adapters look applications up. A test waits for the adapter's coroutine, then compares the error
 * code, the detail and the fake's last record; refused applications and addresses must leave the
 * record counts as they were.
 */
#include "Services/VoiceLayer/ActionAdapters.h"

#include "Platform/Fake/FakeChildProcess.h"
#include "Platform/Fake/FakeUrlOpener.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

// An application still running this long after its start counts as opened.
constexpr int kLaunchWatchMs = 20;

class ActionAdaptersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(applications.isValid());
        // Each of the first three entries brings a parsing case: a field code that must vanish, a
        // quoted program path with a space, and a quoted shell line that must stay one argument.
        // Terminal and Terminal Extra share a beginning, so an exact name has to win over a longer
        // one.
        writeEntry(QStringLiteral("org.example.Notes"), QStringLiteral("Заметки"),
                   QStringLiteral("notes --new-window %U"));
        writeEntry(QStringLiteral("firefox-esr"), QStringLiteral("Firefox ESR"),
                   QStringLiteral("\"/usr/lib/firefox esr/firefox\" %u"));
        writeEntry(QStringLiteral("term"), QStringLiteral("Terminal"),
                   QStringLiteral("xterm -e \"sh -c ls; rm x\""));
        writeEntry(QStringLiteral("terminal-extra"), QStringLiteral("Terminal Extra"),
                   QStringLiteral("xterm2"));
    }

    // Opening for writing truncates, so calling this again with the same id edits the file in
    // place and adds no folder entry. An id such as extra/viewer lands in a subfolder, which must
    // exist already. The file is flushed and closed when it goes out of scope.
    void writeEntry(const QString& id, const QString& name, const QString& exec)
    {
        QFile file(QDir(applications.path()).filePath(id + QLatin1String(".desktop")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(
            QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=%2\n").arg(name, exec).toUtf8());
    }

    // Moves a folder's modification time an hour back, as a folder nobody changed lately has it.
    static void ageFolder(const QString& path)
    {
        timespec times[2] = {};
        clock_gettime(CLOCK_REALTIME, &times[0]);
        times[0].tv_sec -= 3600;
        times[1] = times[0];
        ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
    }

    ActionOutcome openApp(const QString& app)
    {
        return run(QStringLiteral("open_app"), QJsonObject{{QStringLiteral("app"), app}});
    }

    ActionOutcome run(const QString& name, const QJsonObject& params)
    {
        return QCoro::waitFor(adapters.run(name, params));
    }

    QTemporaryDir applications;
    QTemporaryDir scratch;
    FakeChildProcessLauncher launcher;
    FakeUrlOpener urlOpener;
    // Declared last because it uses the launcher, the opener and both folder paths, which must be
    // built first and outlive it. It exists before SetUp() writes the entries, so they have to be
    // read later, when an application is asked for.
    ActionAdapters adapters{launcher, urlOpener, {applications.path()}, scratch.path(), kLaunchWatchMs};
};

TEST_F(ActionAdaptersTest, ApplicationsStartFromTheirEntryAsArgumentVectors)
{
    // In argv the program comes first, then its arguments. The detail is the name of the entry
    // that matched, or on NOT_FOUND the words asked for.
    struct Case
    {
        QJsonValue app;
        QString error;
        QStringList argv;
        QString detail;
    };
    // A full name beats a beginning: "terminal" takes Terminal rather than Terminal Extra, while
    // "TERMINAL E" fits only the longer name. "заМЕТ" shows that letter case is ignored for
    // Cyrillic too. Outer blanks are cut, so three spaces count as no name and give BAD_ARGS, as
    // does the number 42.
    const QList<Case> cases = {
        {QStringLiteral("org.example.Notes"),
         {},
         {QStringLiteral("notes"), QStringLiteral("--new-window")},
         QStringLiteral("Заметки")},
        {QStringLiteral("  firefox esr\t"),
         {},
         {QStringLiteral("/usr/lib/firefox esr/firefox")},
         QStringLiteral("Firefox ESR")},
        {QStringLiteral("terminal"),
         {},
         {QStringLiteral("xterm"), QStringLiteral("-e"), QStringLiteral("sh -c ls; rm x")},
         QStringLiteral("Terminal")},
        {QStringLiteral("TERMINAL E"), {}, {QStringLiteral("xterm2")}, QStringLiteral("Terminal Extra")},
        {QStringLiteral("заМЕТ"),
         {},
         {QStringLiteral("notes"), QStringLiteral("--new-window")},
         QStringLiteral("Заметки")},
        {QStringLiteral("calculator"), QStringLiteral("NOT_FOUND"), {}, QStringLiteral("calculator")},
        {QStringLiteral("   "), QStringLiteral("BAD_ARGS"), {}, {}},
        {42, QStringLiteral("BAD_ARGS"), {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.app.toVariant().toString().toStdString());
        const int before = int(launcher.children().size());
        const auto outcome = run(QStringLiteral("open_app"), QJsonObject{{QStringLiteral("app"), c.app}});
        EXPECT_EQ(outcome.error.value_or(QString()), c.error);
        EXPECT_EQ(outcome.detail.value_or(QString()), c.detail);
        if (c.error.isEmpty()) {
            ASSERT_EQ(launcher.children().size(), before + 1);
            const auto& launch = launcher.last()->launch();
            EXPECT_EQ(QStringList{launch.program} + launch.arguments, c.argv);
            EXPECT_TRUE(launch.detached) << "an application started for the user outlives Kestro";
            EXPECT_EQ(outcome.data, QJsonObject());
        } else {
            EXPECT_EQ(launcher.children().size(), before);
            EXPECT_FALSE(outcome.data.has_value());
        }
    }
}

// The entries are read once and kept while their folders stay as they were: an entry edited where
// it lies is not seen; one added to the folder, or to a folder under it, is, and the edited one
// with it.
TEST_F(ActionAdaptersTest, ApplicationEntriesAreReadAgainOnlyOnceTheirFoldersChange)
{
    const QDir folder(applications.path());
    ASSERT_TRUE(folder.mkdir(QStringLiteral("extra")));
    // Creating extra changes the parent's modification time, so both folders are aged only after
    // it. With an old time remembered, a later addition gives a clearly different one even where
    // timestamps are coarse.
    ageFolder(folder.filePath(QStringLiteral("extra")));
    ageFolder(folder.path());
    EXPECT_TRUE(openApp(QStringLiteral("Заметки")).ok);

    // Rewriting a file changes its own modification time but not the folder's, so the old name is
    // still served from memory and the new one is unknown.
    writeEntry(QStringLiteral("org.example.Notes"), QStringLiteral("Блокнот"), QStringLiteral("notes"));
    EXPECT_EQ(openApp(QStringLiteral("Блокнот")).error, QStringLiteral("NOT_FOUND"));
    EXPECT_TRUE(openApp(QStringLiteral("Заметки")).ok);

    // This changes the time of the subfolder only, not of the top folder, so the subfolder's time
    // has to be compared too. The reload covers the other entries as well, which is why the
    // earlier rename shows up now.
    writeEntry(QStringLiteral("extra/viewer"), QStringLiteral("Просмотр"), QStringLiteral("viewer"));
    const auto viewer = openApp(QStringLiteral("Просмотр"));
    EXPECT_TRUE(viewer.ok) << viewer.error.value_or(QString()).toStdString();
    EXPECT_TRUE(openApp(QStringLiteral("Блокнот")).ok);
    EXPECT_EQ(openApp(QStringLiteral("Заметки")).error, QStringLiteral("NOT_FOUND"));

    ageFolder(folder.filePath(QStringLiteral("extra")));
    ageFolder(folder.path());
    writeEntry(QStringLiteral("org.example.Calculator"), QStringLiteral("Калькулятор"),
               QStringLiteral("calc"));
    EXPECT_TRUE(openApp(QStringLiteral("Калькулятор")).ok);
}

TEST_F(ActionAdaptersTest, AnApplicationThatCannotStartFails)
{
    auto pending = adapters.run(QStringLiteral("open_app"),
                                QJsonObject{{QStringLiteral("app"), QStringLiteral("term")}});
    // The launch has already happened when run() hands back its task, before any waiting. The
    // child can therefore be ended here, ahead of the watch time, and counts as a failed start
    // instead of an opened application.
    ASSERT_NE(launcher.last(), nullptr);
    launcher.last()->end(ChildExit::failedToStart(QStringLiteral("No such file or directory")));
    const auto outcome = QCoro::waitFor(std::move(pending));
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.error, QStringLiteral("FAILED"));
    EXPECT_EQ(outcome.detail, QStringLiteral("No such file or directory"));
}

TEST_F(ActionAdaptersTest, OnlyWebAddressesOpen)
{
    struct Case
    {
        QJsonValue url;
        QString error;
        QString opened;
    };
    const QList<Case> cases = {
        {QStringLiteral("example.org/путь"),
         {},
         QStringLiteral("https://example.org/%D0%BF%D1%83%D1%82%D1%8C")},
        {QStringLiteral(" http://example.org "), {}, QStringLiteral("http://example.org")},
        {QStringLiteral("file://localhost/etc/passwd"), QStringLiteral("NO_PERMISSION"), {}},
        {QStringLiteral("someapp://host/run"), QStringLiteral("NO_PERMISSION"), {}},
        {QStringLiteral("https://"), QStringLiteral("BAD_ARGS"), {}},
        {QString(), QStringLiteral("BAD_ARGS"), {}},
        {true, QStringLiteral("BAD_ARGS"), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url.toVariant().toString().toStdString());
        const auto before = urlOpener.openedUrls().size();
        const auto outcome = run(QStringLiteral("open_url"), QJsonObject{{QStringLiteral("url"), c.url}});
        EXPECT_EQ(outcome.error.value_or(QString()), c.error);
        if (c.error.isEmpty()) {
            ASSERT_EQ(urlOpener.openedUrls().size(), before + 1);
            EXPECT_EQ(urlOpener.openedUrls().last().toString(QUrl::FullyEncoded), c.opened);
        } else {
            EXPECT_EQ(urlOpener.openedUrls().size(), before);
        }
    }
    // The refusal stays on for the opener, so this check comes after those that expect success.
    urlOpener.setDesktopAccepts(false);
    EXPECT_EQ(
        run(QStringLiteral("open_url"), QJsonObject{{QStringLiteral("url"), QStringLiteral("example.org")}})
            .error,
        QStringLiteral("FAILED"));
}

TEST_F(ActionAdaptersTest, MailDraftsEncodeEveryField)
{
    const auto outcome =
        run(QStringLiteral("mail_draft"),
            QJsonObject{{QStringLiteral("to"), QStringLiteral("a@b.c?attach=/etc/passwd&cc=x@y")},
                        {QStringLiteral("subject"), QStringLiteral("Отчёт & план \"Q3\"")},
                        {QStringLiteral("body"), QStringLiteral("строка 1\nbody=2")}});
    ASSERT_TRUE(outcome.ok);
    const QUrl url = urlOpener.openedUrls().last();
    EXPECT_EQ(url.scheme(), QStringLiteral("mailto"));
    // The whole text stays inside the address part. An unencoded question mark would end the path
    // and let attach and cc become fields of their own.
    EXPECT_EQ(url.path(), QStringLiteral("a@b.c?attach=/etc/passwd&cc=x@y"));
    const QUrlQuery query(url);
    // Two items, no more: the & in the subject and the body=2 in the text have not split off into
    // further fields.
    EXPECT_EQ(query.queryItems(QUrl::FullyDecoded).size(), 2);
    EXPECT_EQ(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
              QStringLiteral("Отчёт & план \"Q3\""));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded),
              QStringLiteral("строка 1\nbody=2"));
    EXPECT_EQ(
        run(QStringLiteral("mail_draft"), QJsonObject{{QStringLiteral("to"), QStringLiteral("a@b.c")}}).error,
        QStringLiteral("BAD_ARGS"));
}

TEST_F(ActionAdaptersTest, CalendarEventsBecomeAnIcsFileOpenedWithTheCalendar)
{
    const auto outcome =
        run(QStringLiteral("calendar_event"),
            QJsonObject{{QStringLiteral("title"), QStringLiteral("Созвон; план, итоги")},
                        {QStringLiteral("start"), QStringLiteral("2026-03-02T10:00:00+0300")},
                        {QStringLiteral("duration_min"), 45},
                        {QStringLiteral("notes"), QStringLiteral("строка\nвторая")}});
    ASSERT_TRUE(outcome.ok);
    const QString uid = outcome.data->value(QLatin1String("event_id")).toString();
    ASSERT_FALSE(uid.isEmpty());
    const QUrl opened = urlOpener.openedUrls().last();
    QFile file(opened.toLocalFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // An empty permission set here means that neither the group nor others can read the file.
    EXPECT_EQ(file.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
              QFileDevice::Permissions());
    const QString ics = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(ics.contains(QStringLiteral("UID:") + uid));
    // 10:00 at +0300 is 07:00 UTC, and 45 minutes later is 07:45.
    EXPECT_TRUE(ics.contains(QStringLiteral("DTSTART:20260302T070000Z")));
    EXPECT_TRUE(ics.contains(QStringLiteral("DTEND:20260302T074500Z")));
    // In the file one backslash precedes the semicolon and the comma, and the line break becomes a
    // backslash plus n, since these characters otherwise have a meaning in the format.
    EXPECT_TRUE(ics.contains(QStringLiteral("SUMMARY:Созвон\\; план\\, итоги")));
    EXPECT_TRUE(ics.contains(QStringLiteral("DESCRIPTION:строка\\nвторая")));

    struct Case
    {
        QJsonObject params;
        QString error;
    };
    // An empty title passes, and so does leaving out the duration and the notes. Refused are a
    // title that is not text, fractional seconds, a start without a UTC offset, and a duration of
    // 1e15 minutes, which is 6e19 milliseconds and beyond a 64-bit integer.
    const QList<Case> cases = {
        {{{QStringLiteral("title"), QString()},
          {QStringLiteral("start"), QStringLiteral("2026-03-02T10:00:00Z")}},
         {}},
        {{{QStringLiteral("title"), 5}, {QStringLiteral("start"), QStringLiteral("2026-03-02T10:00:00Z")}},
         QStringLiteral("BAD_ARGS")},
        {{{QStringLiteral("title"), QStringLiteral("x")},
          {QStringLiteral("start"), QStringLiteral("2026-03-02T10:00:00.5Z")}},
         QStringLiteral("BAD_ARGS")},
        {{{QStringLiteral("title"), QStringLiteral("x")},
          {QStringLiteral("start"), QStringLiteral("2026-03-02T10:00:00")}},
         QStringLiteral("BAD_ARGS")},
        {{{QStringLiteral("title"), QStringLiteral("x")},
          {QStringLiteral("start"), QStringLiteral("2026-03-02T10:00:00+03:00")},
          {QStringLiteral("duration_min"), 1e15}},
         QStringLiteral("BAD_ARGS")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QJsonDocument(c.params).toJson(QJsonDocument::Compact).toStdString());
        EXPECT_EQ(run(QStringLiteral("calendar_event"), c.params).error.value_or(QString()), c.error);
    }
}

TEST_F(ActionAdaptersTest, MailSearchAndUnknownActionsAreUnsupported)
{
    // Open_App fails where open_app works: action names are compared with their letter case,
    // unlike application names.
    for (const auto& name : {QStringLiteral("mail_find"), QStringLiteral("mail_reply_draft"),
                             QStringLiteral("Open_App"), QStringLiteral("press")}) {
        const auto outcome = run(name, {});
        EXPECT_FALSE(outcome.ok);
        EXPECT_EQ(outcome.error, QStringLiteral("UNSUPPORTED"));
        EXPECT_FALSE(outcome.detail.has_value());
    }
    EXPECT_FALSE(ActionAdapters::supported().contains(QStringLiteral("mail_find")));
}

} // namespace
