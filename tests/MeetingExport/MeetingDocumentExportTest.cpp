/*
 * Builds meetings in memory, exports them and judges the PDF from outside with the command line
 * tools pdftotext and pdfinfo. planningMeeting() gives the common header data, and each test adds
 * the report, chapters or transcript it needs. The fixture's write() exports to one fixed path in
 * a temporary folder and returns the text read back. Tests that care about existing files put
 * their own at that same path first.
 */
#include "Services/MeetingExport/MeetingDocumentExport.h"
#include "Models/Meetings/Meeting.h"
#include "Models/Meetings/MeetingCalendar.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Reports and transcripts written as PDFs and read back with pdftotext: Cyrillic text intact, the
// sections of each report layout, task and chapter rules, and files left as they were when there
// is nothing to write.
namespace {

// The current time, zone and locale are all fixed, so that dates such as "12 марта 2026" come out
// the same on every machine.
MeetingCalendar pinnedCalendar()
{
    return MeetingCalendar{QDateTime(QDate(2026, 3, 12), QTime(18, 0), QTimeZone::utc()), QTimeZone::utc(),
                           QLocale(QLocale::Russian, QLocale::Russia)};
}

Meeting planningMeeting()
{
    Meeting meeting;
    meeting.id = QStringLiteral("m-1");
    meeting.title = QStringLiteral("Планёрка отдела продаж");
    meeting.startedAt = QDateTime(QDate(2026, 3, 12), QTime(10, 30), QTimeZone::utc());
    // 3725 s is 1 h, 2 min and 5 s, printed as 1:02:05.
    meeting.durationSeconds = 3725;
    // The short first value is the key by which tasks and transcript lines refer to a person; the
    // export prints the full name in its place.
    meeting.participants = {{QStringLiteral("АК"), QStringLiteral("Анна Кузнецова"), 0xFF0000},
                            {QStringLiteral("ИП"), QStringLiteral("Илья Петров"), 0x00FF00}};
    return meeting;
}

MeetingReport detailedReport()
{
    MeetingReport report;
    // The overview, decisions and key points are filled in although this layout leaves them out.
    // All three share the words "не печатается", so one search finds whichever slips through.
    report.overview = QStringLiteral("Обзорный текст не печатается");
    report.decisions = {QStringLiteral("Решение не печатается")};
    report.keyPoints = {QStringLiteral("Пункт не печатается")};
    report.keywords = {QStringLiteral("бюджет"), QStringLiteral("квартал")};
    // The three points cover the forms of a time: 3725 prints as 1:02:05, 65 as 01:05 without
    // hours, and a missing one prints nothing.
    report.summaryPoints = {{QStringLiteral("Обсудили бюджет"), 3725},
                            {QStringLiteral("Итоги квартала"), 65},
                            {QStringLiteral("Без времени"), std::nullopt}};
    MeetingProtocolItem item;
    item.title = QStringLiteral("Бюджет на весну");
    item.start = 65;
    item.context = QStringLiteral("Расходы выросли");
    report.protocolItems = {item};
    // The assignees cover a known key, which becomes a full name, a name that matches no
    // participant and is printed as it stands, and none at all. An empty due date and a missing
    // one are both left out.
    report.tasks = {
        {QStringLiteral("t1"), QStringLiteral("Подготовить смету"), QStringLiteral("АК"), false,
         QStringLiteral("пятница")},
        {QStringLiteral("t2"), QStringLiteral("Позвонить поставщику"), QStringLiteral("Олег"), true,
         QString()},
        {QStringLiteral("t3"), QStringLiteral("Разослать итоги"), QString(), false, std::nullopt}};
    report.openQuestions = {QStringLiteral("Кто ведёт проект?")};
    return report;
}

// The PDF's text with every run of white space made one space.
QString pdfText(const QString& path)
{
    // The final "-" makes pdftotext write to standard output. A tool that is absent, fails or
    // takes over 30 s yields an empty string, on which the callers' searches for expected text
    // fail.
    QProcess process;
    process.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    if (!process.waitForFinished(30000) || process.exitCode() != 0) {
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput()).simplified();
}

// The output keeps its line breaks, which the page count check relies on.
QString pdfInfo(const QString& path)
{
    QProcess process;
    process.start(QStringLiteral("pdfinfo"), {path});
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

class MeetingDocumentExportTest : public ::testing::Test
{
protected:
    // A failed export is recorded with EXPECT because gtest's ASSERT macros cannot be used in a
    // function that returns a value. The test then goes on with an empty string.
    QString write(const Meeting& meeting, MeetingDocumentExport::Kind kind)
    {
        const QString path = m_folder.filePath(QStringLiteral("meeting.pdf"));
        const auto written = MeetingDocumentExport::exportDocument(meeting, kind, path, pinnedCalendar());
        EXPECT_TRUE(written);
        return written ? pdfText(path) : QString();
    }

    // gtest makes a new fixture object for each test, so each one starts with an empty folder,
    // which is removed afterwards.
    QTemporaryDir m_folder;
};

TEST_F(MeetingDocumentExportTest, ADetailedReportPrintsItsSectionsInCyrillicOnA4)
{
    Meeting meeting = planningMeeting();
    meeting.report = detailedReport();

    const QString text = write(meeting, MeetingDocumentExport::Kind::report);

    // Several of these strings span neighbouring items, so they check order as well as presence.
    // "☐ Разослать итоги Осталось без ответа" shows that a task with neither assignee nor date
    // gets no brackets and that the open questions follow it directly.
    for (const char* expected : {
             "Планёрка отдела продаж",
             "12 марта 2026",
             "1:02:05",
             "Анна Кузнецова, Илья Петров",
             "Протокол встречи",
             "Ключевые слова: бюджет, квартал",
             "Краткое содержание",
             "Обсудили бюджет 1:02:05",
             "Итоги квартала 01:05",
             "Без времени",
             "Бюджет на весну 01:05",
             "Расходы выросли",
             "Задачи",
             "☐ Подготовить смету (Исполнитель: Анна Кузнецова, Срок: пятница)",
             "☑ Позвонить поставщику (Исполнитель: Олег)",
             "☐ Разослать итоги Осталось без ответа",
             "? Кто ведёт проект?",
         }) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    }
    for (const char* absent : {"не печатается", "Обзор", "Решения", "Ключевые пункты"}) {
        EXPECT_FALSE(text.contains(QString::fromUtf8(absent))) << absent;
    }
    // A4 is 210 × 297 mm, which rounds to 595 × 842 points at 72 to the inch.
    EXPECT_TRUE(
        pdfInfo(m_folder.filePath(QStringLiteral("meeting.pdf"))).contains(QLatin1String("595 x 842")));
}

TEST_F(MeetingDocumentExportTest, AReportWithoutProtocolOrSummaryUsesTheOverviewLayout)
{
    Meeting meeting = planningMeeting();
    meeting.participants.clear();
    MeetingReport report;
    report.overview = QStringLiteral("Команда обсудила планы.");
    report.decisions = {QStringLiteral("Перенести релиз")};
    report.keyPoints = {QStringLiteral("Сроки сдвигаются")};
    // Keywords are given on purpose: this layout does not print them, as checked below.
    report.keywords = {QStringLiteral("релиз")};
    meeting.report = report;

    const QString text = write(meeting, MeetingDocumentExport::Kind::report);

    for (const char* expected : {"Обзор", "Команда обсудила планы.", "Решения", "• Перенести релиз",
                                 "Ключевые пункты", "• Сроки сдвигаются"}) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    }
    EXPECT_FALSE(text.contains(QStringLiteral("Ключевые слова")));
    EXPECT_FALSE(text.contains(QStringLiteral("Кузнецова")));
}

TEST_F(MeetingDocumentExportTest, TheTranscriptPrintsTheLastChapterBegunBeforeEachLine)
{
    Meeting meeting = planningMeeting();
    // The second line, at 100 s, comes after both the 60 and the 90 s chapters have begun, so only
    // the later one is printed and the middle chapter never appears. The first line, at 0 s, still
    // gets the 30 s chapter above it, although that begins later.
    meeting.chapters = {{30, QStringLiteral("Вступление")},
                        {60, QStringLiteral("Пропущенная глава")},
                        {90, QStringLiteral("Итоги")}};
    // "АК" is a participant's key and prints as the full name; "Гость" matches nobody and prints
    // unchanged.
    meeting.transcript = {{1, 0, QStringLiteral("АК"), QStringLiteral("Добрый день, коллеги.")},
                          {2, 100, QStringLiteral("Гость"), QStringLiteral("Спасибо, всё понятно.")}};

    const QString text = write(meeting, MeetingDocumentExport::Kind::transcript);

    const QString expected =
        QStringLiteral("Расшифровка встречи 00:30 Вступление 00:00 Анна Кузнецова Добрый день, "
                       "коллеги. 01:30 Итоги 01:40 Гость Спасибо, всё понятно.");
    EXPECT_TRUE(text.contains(expected)) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Пропущенная глава")));
}

TEST_F(MeetingDocumentExportTest, NothingToWriteOrNowhereToWriteItLeavesFilesAlone)
{
    const QString destination = m_folder.filePath(QStringLiteral("meeting.pdf"));
    QFile existing(destination);
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("the earlier export");
    existing.close();
    const Meeting bare = planningMeeting();

    // The meeting has neither report nor transcript, so both kinds must answer empty and leave the
    // earlier file's bytes as they were.
    for (const auto kind : {MeetingDocumentExport::Kind::report, MeetingDocumentExport::Kind::transcript}) {
        const auto result = MeetingDocumentExport::exportDocument(bare, kind, destination, pinnedCalendar());
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error(), MeetingDocumentExport::ExportError::empty);
    }
    QFile kept(destination);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("the earlier export"));

    Meeting withReport = planningMeeting();
    // A report that is present but blank counts as something to write, so the error here is
    // failed, caused by the folder that does not exist, and not empty.
    withReport.report = MeetingReport{};
    const auto nowhere = MeetingDocumentExport::exportDocument(
        withReport, MeetingDocumentExport::Kind::report,
        m_folder.filePath(QStringLiteral("no/such/folder/x.pdf")), pinnedCalendar());
    ASSERT_FALSE(nowhere);
    EXPECT_EQ(nowhere.error(), MeetingDocumentExport::ExportError::failed);
    // Hidden files are listed too, so a temporary file left behind under a dotted name would also
    // show.
    EXPECT_EQ(QDir(m_folder.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("meeting.pdf")});
}

TEST_F(MeetingDocumentExportTest, AnEmptyReportGivesTheHeaderAloneAndReplacesAnExistingFile)
{
    const QString destination = m_folder.filePath(QStringLiteral("meeting.pdf"));
    QFile existing(destination);
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("the earlier export");
    existing.close();
    Meeting meeting = planningMeeting();
    meeting.report = MeetingReport{};

    const QString text = write(meeting, MeetingDocumentExport::Kind::report);

    // Ending with the title proves that no section heading was printed for the blank report.
    // Having readable PDF text at all shows that the earlier plain file was replaced.
    EXPECT_TRUE(text.endsWith(QStringLiteral("Протокол встречи"))) << text.toStdString();
    // The newline in the pattern ties the count to exactly 1; without it, 10 pages would match as
    // well.
    EXPECT_TRUE(pdfInfo(destination).contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))));
}

} // namespace
