/*
 * Checks the Russian texts built for meetings: times, lengths, plurals, day words, meta lines, and
 * the report and transcript put on the clipboard. The functions take the current moment, time zone
 * and locale as a MeetingCalendar, so the tests pin all three and don't depend on the machine's
 * settings. Longer texts start from planning(), a plain meeting that each test extends with what
 * it needs, and are compared as whole strings so that separators and blank lines count too.
 */
#include "Models/Meetings/MeetingFormat.h"
#include "Models/Meetings/Meeting.h"
#include "Platform/Fake/FakeClipboard.h"

#include <gtest/gtest.h>

namespace {

// Must stay above kNoonOfTheSeventeenth: globals of one file are initialised from top to bottom,
// and that one is built with this zone.
const QTimeZone kMoscow("Europe/Moscow");

QDateTime moscow(int day, int hour, int minute)
{
    return QDateTime(QDate(2026, 12, day), QTime(hour, minute), kMoscow);
}

MeetingCalendar calendarAt(const QDateTime& now, const QTimeZone& zone = kMoscow)
{
    return {now, zone, QLocale(QLocale::Russian, QLocale::Russia)};
}

MeetingPerson person(const QString& initials, const QString& name)
{
    return {initials, name, 0x7C70C0};
}

// Starts at 10:05 on the 17th and lasts 1800 seconds, which gives the "10:05 · 30 мин · 2
// участника" seen below. It has no report, is not shared, and its transcript is empty.
Meeting planning()
{
    Meeting meeting;
    meeting.id = QStringLiteral("m-1");
    meeting.title = QStringLiteral("Планёрка");
    meeting.startedAt = moscow(17, 10, 5);
    meeting.durationSeconds = 1800;
    meeting.participants = {person("АК", "Анна Ким"), person("БЛ", "Борис Лев")};
    return meeting;
}

const MeetingCalendar kNoonOfTheSeventeenth = calendarAt(moscow(17, 12, 0));

// Turns a missing report into a visible marker, so a comparison fails with readable text.
QString reportOf(const Meeting& meeting)
{
    return MeetingFormat::reportText(meeting, kNoonOfTheSeventeenth).value_or(QStringLiteral("<no report>"));
}

} // namespace

// Negative values read as zero. Hours appear from 3600 seconds on and are not padded, while
// minutes and seconds are: 3725 is 1 h, 2 min and 5 s, so "1:02:05".
TEST(MeetingFormatTest, ClockWritesMinutesAndSecondsAndHoursFromOneHourOn)
{
    const std::pair<qint64, QString> cases[] = {
        {-3, "00:00"},   {0, "00:00"},      {59, "00:59"},     {65, "01:05"},
        {3599, "59:59"}, {3600, "1:00:00"}, {3725, "1:02:05"}, {360000, "100:00:00"},
    };
    for (const auto& [seconds, text] : cases) {
        EXPECT_EQ(MeetingFormat::clock(seconds), text) << seconds;
    }
}

// Rounding comes before the split into hours: 3570 / 60 = 59.5 becomes 60 minutes and reads "1 ч",
// where the other order could show "60 мин". 89 seconds stay at 1 minute and 90 become 2. Results
// below one, negative ones included, are raised to 1, and a zero minute part is left out.
TEST(MeetingFormatTest, DurationRoundsToWholeMinutesHalfAwayFromZeroAndReadsAtLeastOneMinute)
{
    const std::pair<qint64, QString> cases[] = {
        {-30, "1 мин"}, {0, "1 мин"},         {29, "1 мин"},    {30, "1 мин"},
        {89, "1 мин"},  {90, "2 мин"},        {3540, "59 мин"}, {3570, "1 ч"},
        {3600, "1 ч"},  {5400, "1 ч 30 мин"}, {7200, "2 ч"},    {7260, "2 ч 1 мин"},
    };
    for (const auto& [seconds, text] : cases) {
        EXPECT_EQ(MeetingFormat::duration(seconds), text) << seconds;
    }
}

// The last digit picks the form, except that endings from 11 to 14 take the plural of five. So 21
// reads like 1, but 111 reads like 11.
TEST(MeetingFormatTest, ParticipantsTakeTheRussianPluralOfTheirLastDigits)
{
    const std::pair<qint64, QString> cases[] = {
        {0, "0 участников"},    {1, "1 участник"},       {2, "2 участника"},      {4, "4 участника"},
        {5, "5 участников"},    {11, "11 участников"},   {12, "12 участников"},   {14, "14 участников"},
        {21, "21 участник"},    {22, "22 участника"},    {25, "25 участников"},   {101, "101 участник"},
        {104, "104 участника"}, {111, "111 участников"}, {112, "112 участников"},
    };
    for (const auto& [count, text] : cases) {
        EXPECT_EQ(MeetingFormat::participantsLabel(count), text) << count;
    }
}

// Days are compared by date and not by elapsed hours: 23:59 and 00:01 are two minutes apart, and
// still the first is yesterday. The label adds the date to the words for today and yesterday; for
// other days the word is already the date, so it isn't repeated.
TEST(MeetingFormatTest, DayWordsFollowTheCalendarDaysOfTheGivenTimeZone)
{
    const QTimeZone utc = QTimeZone::utc();
    struct Case
    {
        QDateTime date;
        MeetingCalendar calendar;
        QString word;
        QString label;
    };
    const Case cases[] = {
        {moscow(17, 9, 0), kNoonOfTheSeventeenth, "Сегодня", "Сегодня, 17 дек."},
        {moscow(16, 23, 59), calendarAt(moscow(17, 0, 1)), "Вчера", "Вчера, 16 дек."},
        {moscow(15, 10, 0), kNoonOfTheSeventeenth, "вт, 15 дек.", "вт, 15 дек."},
        // A meeting later than today (clock skew) is neither today nor yesterday.
        {moscow(18, 10, 0), kNoonOfTheSeventeenth, "пт, 18 дек.", "пт, 18 дек."},
        // 23:30 in Moscow on the 16th is 20:30 UTC, the same day as 22:00 UTC.
        {moscow(16, 23, 30), calendarAt(moscow(17, 1, 0)), "Вчера", "Вчера, 16 дек."},
        {moscow(16, 23, 30), calendarAt(moscow(17, 1, 0), utc), "Сегодня", "Сегодня, 16 дек."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MeetingFormat::dayWord(c.date, c.calendar), c.word)
            << c.date.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(MeetingFormat::dayLabel(c.date, c.calendar), c.label)
            << c.date.toString(Qt::ISODate).toStdString();
    }
}

TEST(MeetingFormatTest, RowMetaShowsTheSharerInsteadOfTheParticipantsAndFullMetaNeverDoes)
{
    Meeting own = planning();
    EXPECT_EQ(MeetingFormat::rowMeta(own, kNoonOfTheSeventeenth), "10:05 · 30 мин · 2 участника");
    EXPECT_EQ(MeetingFormat::fullMeta(own, kNoonOfTheSeventeenth), "Сегодня · 10:05 · 30 мин · 2 участника");

    // With one participant left, both lines drop the count instead of writing "1 участник".
    own.participants.removeLast();
    EXPECT_EQ(MeetingFormat::rowMeta(own, kNoonOfTheSeventeenth), "10:05 · 30 мин");
    EXPECT_EQ(MeetingFormat::fullMeta(own, kNoonOfTheSeventeenth), "Сегодня · 10:05 · 30 мин");

    Meeting shared = planning();
    // The optional holds an empty name, which still counts as shared, so the row ends with a
    // trailing space. Whether a value is present decides, not whether it has text. The full line
    // ignores the sharer and counts the five participants.
    shared.sharedBy = QString();
    shared.participants << person("ВГ", "В") << person("ГД", "Г") << person("ДЕ", "Д");
    EXPECT_EQ(MeetingFormat::rowMeta(shared, kNoonOfTheSeventeenth), "10:05 · 30 мин · поделилась ");
    EXPECT_EQ(MeetingFormat::fullMeta(shared, kNoonOfTheSeventeenth),
              "Сегодня · 10:05 · 30 мин · 5 участников");
}

TEST(MeetingFormatTest, ShortReportWritesOverviewDecisionsTasksQuestionsAndKeyPoints)
{
    Meeting meeting = planning();
    MeetingReport report;
    report.overview = QStringLiteral("Обсудили релиз.");
    report.decisions = {QStringLiteral("Выпускаем в пятницу")};
    // The three tasks cover the optional parts. "АК" is replaced by the participant's name, an
    // unknown owner is written as it stands, and an empty one drops the dash. A due date that is
    // present but empty is left out just like a missing one. Being done leaves no mark in the
    // text.
    report.tasks = {{"t1", "Собрать сборку", "АК", true, QStringLiteral("пятница")},
                    {"t2", "Написать письмо", "Кто-то", false, QString()},
                    {"t3", "Проверить", "", false, std::nullopt}};
    report.openQuestions = {QStringLiteral("Кто дежурит?")};
    report.keyPoints = {QStringLiteral("Сроки сжатые")};
    // Keywords alone don't make a report detailed, and the short form leaves them out, as the
    // expected text shows.
    report.keywords = {QStringLiteral("релиз")};
    meeting.report = report;

    EXPECT_EQ(
        reportOf(meeting),
        QStringLiteral("Планёрка\nСегодня · 10:05 · 30 мин · 2 участника\n\nОбсудили релиз.\n\nРешения:\n"
                       "• Выпускаем в пятницу\n\nЗадачи:\n• Собрать сборку — Анна Ким, срок: пятница\n"
                       "• Написать письмо — Кто-то\n• Проверить\n\nБез ответа:\n• Кто дежурит?\n\n"
                       "Ключевые пункты:\n• Сроки сжатые"));
}

// The blank line before the overview is written even when the overview is empty, while the empty
// sections leave out their headings.
TEST(MeetingFormatTest, AnEmptyShortReportEndsWithTwoLineFeeds)
{
    Meeting meeting = planning();
    meeting.report = MeetingReport{};
    EXPECT_EQ(reportOf(meeting), QStringLiteral("Планёрка\nСегодня · 10:05 · 30 мин · 2 участника\n\n"));
}

TEST(MeetingFormatTest, DetailedReportWritesKeywordsSummaryAndProtocolButNotTheShortSections)
{
    Meeting meeting = planning();
    MeetingReport report;
    report.overview = QStringLiteral("не пишется");
    report.decisions = {QStringLiteral("не пишется")};
    report.keyPoints = {QStringLiteral("не пишется")};
    report.keywords = {QStringLiteral("релиз"), QStringLiteral("сроки")};
    // A time of 0 is a real time and prints "00:00"; a missing one prints nothing.
    report.summaryPoints = {{QStringLiteral("Начали"), 0}, {QStringLiteral("Без времени"), std::nullopt}};
    // Four texts follow the title and time of 65 seconds, written "01:05". The empty one is left
    // out, but the one holding a single space is kept, so its heading is followed by two spaces.
    // An item with no texts shrinks to its title.
    report.protocolItems = {{QStringLiteral("Релиз"), 65, QStringLiteral("Контекст А"), QString(),
                             QStringLiteral(" "), QStringLiteral("пятница")},
                            {QStringLiteral("Пустой"), std::nullopt, {}, {}, {}, {}}};
    report.openQuestions = {QStringLiteral("Кто?")};
    meeting.report = report;

    EXPECT_EQ(reportOf(meeting),
              QStringLiteral(
                  "Планёрка\nСегодня · 10:05 · 30 мин · 2 участника\n\nКлючевые слова: релиз, сроки\n\n"
                  "Краткое содержание:\n• Начали 00:00\n• Без времени\n\nПротокол:\n\nРелиз 01:05\n"
                  "Контекст: Контекст А\nОтветственные:  \nСроки: пятница\n\nПустой\n\nБез ответа:\n• Кто?"));
}

TEST(MeetingFormatTest, TranscriptNamesSpeakersByTheFirstMatchingParticipant)
{
    Meeting meeting = planning();
    // Adds a second person with the same initials; the earlier entry, "Анна Ким", must win.
    // Initials that match nobody, such as "ZZ", are printed as they are.
    meeting.participants << person("АК", "Другая Анна");
    meeting.transcript = {{0, 5, "АК", "Привет"}, {1, 3725, "ZZ", "Кто это?"}};
    EXPECT_EQ(MeetingFormat::transcriptText(meeting, kNoonOfTheSeventeenth),
              QStringLiteral("Планёрка\nСегодня · 10:05 · 30 мин · 3 участника\n\n00:05 Анна Ким: Привет\n"
                             "1:02:05 ZZ: Кто это?"));
    // Without lines only the header remains, closed by one line feed and not followed by a blank
    // line.
    meeting.transcript.clear();
    EXPECT_EQ(MeetingFormat::transcriptText(meeting, kNoonOfTheSeventeenth),
              QStringLiteral("Планёрка\nСегодня · 10:05 · 30 мин · 3 участника\n"));
}

TEST(MeetingFormatTest, CopyingAReportOfAMeetingWithoutOneLeavesTheClipboardAlone)
{
    FakeClipboard clipboard;
    // The earlier text shows whether the clipboard was touched: without a report nothing is
    // written, not even the header.
    clipboard.setText(QStringLiteral("было"));
    Meeting meeting = planning();
    MeetingFormat::copyReport(meeting, clipboard);
    EXPECT_EQ(clipboard.text(), "было");

    meeting.report = MeetingReport{};
    MeetingFormat::copyReport(meeting, clipboard);
    EXPECT_TRUE(clipboard.text().startsWith(QStringLiteral("Планёрка\n")));
    // Unlike the report, an empty transcript is copied, so the header replaces what the clipboard
    // held.
    MeetingFormat::copyTranscript(meeting, clipboard);
    EXPECT_TRUE(clipboard.text().endsWith(QStringLiteral("участника\n")));
}
