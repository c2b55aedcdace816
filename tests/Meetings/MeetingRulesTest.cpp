/*
 * Checks the rules that turn meeting data into what the meeting screens show: row status, the
 * report tab's action area, chapter headers, the upload notice, export names and day groups. Each
 * test builds its input as plain values, calls a static function and compares the result; the
 * larger ones walk a table of cases and print the case's name or index on failure. No store,
 * server or event loop takes part. Dates are fixed and carry their own time zone, so the results
 * don't depend on the machine's clock or zone.
 */
#include "Features/Meetings/MeetingDayGroups.h"
#include "Features/Meetings/MeetingExportName.h"
#include "Features/Meetings/MeetingRowStatus.h"
#include "Features/Meetings/PendingUploadsNotice.h"
#include "Features/Meetings/ReportTabState.h"
#include "Features/Meetings/TranscriptChapters.h"

#include <gtest/gtest.h>

namespace {

using Kind = MeetingRowStatus::Kind;
using Stage = MeetingUploadProgress::Stage;
using Action = ReportTabState::Action;

const QTimeZone kMeetingsZone("Europe/Moscow");

// The id doubles as the title, and all other fields keep their defaults, so a case sets only the
// flags it is about.
Meeting meetingAt(const QString& id, const QDateTime& startedAt)
{
    Meeting meeting;
    meeting.id = id;
    meeting.title = id;
    meeting.startedAt = startedAt;
    return meeting;
}

// A time in December 2026; the 17th serves as today in the grouping test.
QDateTime moscowAt(int day, int hour, int minute)
{
    return QDateTime(QDate(2026, 12, day), QTime(hour, minute), kMeetingsZone);
}

// The numbers are passed on unchecked, so that cases can hold a zero total or more bytes sent than
// the total.
std::optional<MeetingUploadProgress> progress(Stage stage, qint64 sent, qint64 total)
{
    return MeetingUploadProgress{stage, sent, total};
}

} // namespace

// An upload in its preparing or audio stage outranks a stall, but a video upload does not:
// "preparing while stalled" expects an activity, while "video, stalled, no report" expects
// stalled. A stall in turn outranks transcribing. A shared meeting that is transcribing shows a
// missing report and no activity.
TEST(MeetingRowStatusTest, ProgressComesBeforeStalledBeforeGeneratingBeforeAMissingReport)
{
    struct Case
    {
        const char* name;
        bool report;
        bool generating;
        bool transcribing;
        bool shared;
        std::optional<MeetingUploadProgress> upload;
        bool stalled;
        Kind kind;
        // An empty string stands for no activity, because the check below turns an absent one into
        // an empty string.
        QString activity;
        // The share of a video upload when it is not part of the activity text: 1 of 2 gives 50,
        // and an unknown total gives 0. While transcribing, the percentage goes into the text and
        // this stays empty.
        std::optional<qint64> video;
        // True in the cases where the meeting is neither shared nor transcribing, whether or not
        // it has a report and whatever the upload does.
        bool canCreate;
    };
    const std::optional<MeetingUploadProgress> none;
    // Percentages are cut off, not rounded: 2 of 3 is 66.7 and shows as 66 %. More sent than the
    // total, 5 of 3, is held at 100 %. A total of zero drops the percentage from the text, so
    // there is nothing to divide by.
    const Case cases[] = {
        {"report, nothing running", true, false, false, false, none, false, Kind::none, {}, {}, true},
        {"own without report", false, false, false, false, none, false, Kind::missingReport, {}, {}, true},
        {"shared without report", false, false, false, true, none, false, Kind::missingReport, {}, {}, false},
        {"transcribing", false, false, true, false, none, false, Kind::activity, "расшифровка…", {}, false},
        {"shared transcribing", false, false, true, true, none, false, Kind::missingReport, {}, {}, false},
        {"transcribing but stalled", false, false, true, false, none, true, Kind::stalled, {}, {}, false},
        {"preparing while stalled",
         false,
         false,
         false,
         false,
         progress(Stage::preparing, 0, 0),
         true,
         Kind::activity,
         "сохраняем запись…",
         {},
         true},
        {"audio a third",
         true,
         false,
         false,
         false,
         progress(Stage::audio, 1, 3),
         true,
         Kind::activity,
         "загружаем звук · 33 %",
         {},
         true},
        {"audio two thirds",
         true,
         false,
         false,
         false,
         progress(Stage::audio, 2, 3),
         false,
         Kind::activity,
         "загружаем звук · 66 %",
         {},
         true},
        {"audio over the total",
         true,
         false,
         false,
         false,
         progress(Stage::audio, 5, 3),
         false,
         Kind::activity,
         "загружаем звук · 100 %",
         {},
         true},
        {"audio without a total",
         true,
         false,
         false,
         false,
         progress(Stage::audio, 5, 0),
         false,
         Kind::activity,
         "загружаем звук…",
         {},
         true},
        {"video while transcribing",
         false,
         false,
         true,
         false,
         progress(Stage::video, 1, 4),
         false,
         Kind::activity,
         "расшифровка · видео 25 %",
         {},
         false},
        {"video without total while transcribing",
         false,
         false,
         true,
         false,
         progress(Stage::video, 1, 0),
         false,
         Kind::activity,
         "расшифровка…",
         {},
         false},
        {"video, stalled, no report",
         false,
         false,
         false,
         false,
         progress(Stage::video, 1, 2),
         true,
         Kind::stalled,
         {},
         50,
         true},
        {"video without total, no report",
         false,
         false,
         false,
         false,
         progress(Stage::video, 1, 0),
         false,
         Kind::missingReport,
         {},
         0,
         true},
        {"generating without report",
         false,
         true,
         false,
         false,
         none,
         false,
         Kind::generatingReport,
         {},
         {},
         true},
        {"rebuilding a report", true, true, false, false, none, false, Kind::none, {}, {}, true},
    };
    for (const Case& c : cases) {
        Meeting meeting = meetingAt(QStringLiteral("m"), moscowAt(17, 10, 0));
        if (c.report) {
            // An empty report is enough, since the rules under test ask whether there is one and
            // not what it says.
            meeting.report = MeetingReport{};
        }
        meeting.isGeneratingReport = c.generating;
        meeting.isTranscribing = c.transcribing;
        if (c.shared) {
            meeting.sharedBy = QStringLiteral("Анна");
        }
        const MeetingRowStatus status = MeetingRowStatus::of(meeting, c.upload, c.stalled);
        EXPECT_EQ(status.kind, c.kind) << c.name;
        EXPECT_EQ(status.activity.value_or(QString()), c.activity) << c.name;
        EXPECT_EQ(status.videoPercent, c.video) << c.name;
        EXPECT_EQ(status.canCreateReport, c.canCreate) << c.name;
    }
}

// Without a report, generating comes first and otherwise the area offers create, enabled only for
// an own meeting that is not transcribing. With a report, generating or a stale report gives the
// banner and anything else the rebuild button; generating on a shared meeting gives no action at
// all. Processing disables the button in both the banner and the rebuild form, while transcribing
// leaves the rebuild button enabled.
TEST(ReportTabStateTest, TheMeetingsFlagsChooseTheActionArea)
{
    struct Case
    {
        bool report;
        bool generating;
        bool transcribing;
        bool shared;
        bool stale;
        bool processing;
        Action action;
        bool enabled;
        // Expected only while there is no report and none is being generated: the first case is
        // transcribing too, yet shows just the generating state.
        bool transcribingRow;
    };
    const Case cases[] = {
        {false, true, true, false, false, false, Action::generating, false, false},
        {false, true, false, true, true, false, Action::generating, false, false},
        {false, false, false, false, true, false, Action::create, true, false},
        {false, false, false, true, false, false, Action::create, false, false},
        {false, false, true, false, false, false, Action::create, false, true},
        {false, false, true, true, false, false, Action::create, false, true},
        {true, true, false, true, true, false, Action::none, false, false},
        {true, true, false, false, false, false, Action::banner, false, false},
        {true, false, false, false, true, false, Action::banner, true, false},
        {true, false, false, false, true, true, Action::banner, false, false},
        {true, false, true, false, false, false, Action::rebuildButton, true, false},
        {true, false, false, false, false, true, Action::rebuildButton, false, false},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        Meeting meeting = meetingAt(QStringLiteral("m"), moscowAt(17, 10, 0));
        if (c.report) {
            meeting.report = MeetingReport{};
        }
        meeting.isGeneratingReport = c.generating;
        meeting.isTranscribing = c.transcribing;
        if (c.shared) {
            // Even an empty name has to count as shared: the fourth case sets no other flag and
            // expects a disabled create button.
            meeting.sharedBy = QString();
        }
        meeting.reportStale = c.stale;
        meeting.isProcessing = c.processing;
        const ReportTabState state = ReportTabState::of(meeting);
        // The cases have no names here, so a failure prints the row's index, counted from zero.
        EXPECT_EQ(state.action, c.action) << i;
        EXPECT_EQ(state.buttonEnabled, c.enabled) << i;
        EXPECT_EQ(state.transcribingRow, c.transcribingRow) << i;
    }
}

// With lines at 0 and 25 and chapters at 0, 10 and 20, the last two chapters both fall to the line
// at 25 and only the one at 20 shows. The first chapter is an exception: it heads the first line
// even when it starts later, as with lines at 5 and 200 and a chapter at 120. A chapter that
// starts after the last line gets no header.
TEST(TranscriptChaptersTest, EachChapterHeadsTheFirstLineAtOrAfterItsStartAndOnlyTheLastOfSeveralShows)
{
    struct Case
    {
        const char* name;
        QList<qint64> lines;
        QList<qint64> chapters;
        // Line index → chapter index.
        QMap<int, int> headers;
    };
    const Case cases[] = {
        {"no chapters", {0, 10}, {}, {}},
        {"no lines", {}, {0, 10}, {}},
        {"passed over", {0, 25}, {0, 10, 20}, {{0, 0}, {1, 2}}},
        {"first heads the first line", {5, 200}, {120}, {{0, 0}}},
        {"equal seconds head the first", {0, 10, 10, 30}, {0, 10}, {{0, 0}, {1, 1}}},
        {"started by the first line", {10, 30}, {0, 10}, {{0, 1}}},
        {"after the last line", {0, 50}, {0, 100}, {{0, 0}}},
        {"several by one line", {0, 40, 90}, {0, 10, 30, 60}, {{0, 0}, {1, 2}, {2, 3}}},
    };
    for (const Case& c : cases) {
        Meeting meeting;
        for (int i = 0; i < c.lines.size(); ++i) {
            // The line's first field equals its index, so the keys of the resulting hash can be
            // compared with the line indexes in the table. This also tells apart two lines with
            // the same second.
            meeting.transcript.append({i, c.lines[i], QStringLiteral("A"), QStringLiteral("t")});
        }
        for (int i = 0; i < c.chapters.size(); ++i) {
            // The title carries the chapter's index, which shows below which of several chapters
            // won a line.
            meeting.chapters.append({c.chapters[i], QStringLiteral("chapter %1").arg(i)});
        }
        const QHash<qint64, MeetingChapter> headers = TranscriptChapters::headers(meeting);
        // Comparing sizes catches headers on lines the table does not list; the loop below looks
        // only at the listed ones.
        EXPECT_EQ(headers.size(), c.headers.size()) << c.name;
        for (auto it = c.headers.begin(); it != c.headers.end(); ++it) {
            EXPECT_EQ(headers.value(it.key()).title, QStringLiteral("chapter %1").arg(it.value())) << c.name;
        }
    }
}

// A single upload is named by its title and any other number, zero included, is given as a count.
// Online, the detail is the error of the first upload in the list that has one; offline, the
// missing network replaces any error. A running retry shows the spinner even offline; otherwise
// online offers the retry button and offline offers nothing.
TEST(PendingUploadsNoticeTest, TitleDetailSymbolAndControlFollowTheUploadsAndTheNetwork)
{
    // Has neither a title nor an entry in the errors below, so it brings out the placeholder title
    // and the plain "saved on this computer" detail.
    const PendingMeetingUpload untitled{QStringLiteral("a"), QString(), {}, false, std::nullopt};
    const PendingMeetingUpload planning{
        QStringLiteral("b"), QStringLiteral("Планёрка"), {}, false, std::nullopt};
    const PendingMeetingUpload third{QStringLiteral("c"), QStringLiteral("Третья"), {}, false, std::nullopt};
    // Two errors make the order count: with all three uploads the text must be that of b, which
    // comes before c in the list, while a hash itself has no order.
    const QHash<QString, QString> errors{{QStringLiteral("b"), QStringLiteral("ошибка Б")},
                                         {QStringLiteral("c"), QStringLiteral("ошибка В")}};
    using Trailing = PendingUploadsNotice::Trailing;
    struct Case
    {
        QList<PendingMeetingUpload> uploads;
        bool online;
        bool retrying;
        QString title;
        QString detail;
        QString symbol;
        Trailing trailing;
    };
    const Case cases[] = {
        {{untitled},
         true,
         false,
         "Не загружено: «Без названия»",
         "Запись сохранена на этом компьютере",
         "exclamationmark.icloud",
         Trailing::retryButton},
        {{planning},
         true,
         false,
         "Не загружено: «Планёрка»",
         "Не удалось загрузить: ошибка Б",
         "exclamationmark.icloud",
         Trailing::retryButton},
        {{untitled, planning, third},
         true,
         false,
         "Не загружено записей: 3",
         "Не удалось загрузить: ошибка Б",
         "exclamationmark.icloud",
         Trailing::retryButton},
        {{untitled, planning},
         false,
         false,
         "Не загружено записей: 2",
         "Нет сети. Запись сохранена на этом компьютере — загрузим, когда сеть появится",
         "icloud.slash",
         Trailing::none},
        {{planning},
         false,
         true,
         "Не загружено: «Планёрка»",
         "Нет сети. Запись сохранена на этом компьютере — загрузим, когда сеть появится",
         "icloud.slash",
         Trailing::spinner},
        {{},
         true,
         false,
         "Не загружено записей: 0",
         "Запись сохранена на этом компьютере",
         "exclamationmark.icloud",
         Trailing::retryButton},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const PendingUploadsNotice notice = PendingUploadsNotice::of(c.uploads, errors, c.online, c.retrying);
        EXPECT_EQ(notice.title, c.title) << i;
        EXPECT_EQ(notice.detail, c.detail) << i;
        EXPECT_EQ(notice.symbol, c.symbol) << i;
        EXPECT_EQ(notice.trailing, c.trailing) << i;
    }
}

// The rules apply to the title, and the ending is added after it: documents get a dash, the kind
// of document and .pdf, media just the extension.
TEST(MeetingExportNameTest, ProposedNamesReplaceSlashesAndDropControlCharacters)
{
    EXPECT_EQ(MeetingExportName::media(QStringLiteral("Планёрка 12/03"), QStringLiteral("m4a")),
              QStringLiteral("Планёрка 12-03.m4a"));
    EXPECT_EQ(MeetingExportName::document(QStringLiteral("a/b/c"), QStringLiteral("расшифровка")),
              QStringLiteral("a-b-c — расшифровка.pdf"));
    // Only the forward slash is replaced; a colon and a backslash stay as they are.
    EXPECT_EQ(MeetingExportName::media(QStringLiteral("a:b\\c"), QStringLiteral("mp4")),
              QStringLiteral("a:b\\c.mp4"));
    // An empty title gets no placeholder, so the name is only the ending.
    EXPECT_EQ(MeetingExportName::media(QString(), QStringLiteral("m4a")), QStringLiteral(".m4a"));
    EXPECT_EQ(MeetingExportName::document(QString(), QStringLiteral("протокол")),
              QStringLiteral(" — протокол.pdf"));
    // Holds a NUL, a newline, a tab and 0x7F. All four are removed and not replaced, which leaves
    // xyz. 0x7F lies above the printable ASCII characters, so a test for codes below the space
    // would miss it.
    const QString hostile = QStringLiteral("x") + QChar(0) + QStringLiteral("y\n\tz") + QChar(0x7F);
    EXPECT_EQ(MeetingExportName::media(hostile, QStringLiteral("m4a")), QStringLiteral("xyz.m4a"));
}

// The meetings at 23:59 on the 16th and 00:01 on the 17th are two minutes apart but belong to
// different days in Moscow. In UTC both fall on the 16th, at 20:59 and 21:01, so grouping in the
// wrong zone would put them together.
TEST(MeetingDayGroupsTest, MeetingsGroupByCalendarDayLatestFirst)
{
    const MeetingCalendar calendar{moscowAt(17, 12, 0), kMeetingsZone,
                                   QLocale(QLocale::Russian, QLocale::Russia)};
    // The early meeting is listed before the noon one, yet noon must come first in its group, so
    // the input order can't simply be kept.
    const QList<Meeting> meetings{
        meetingAt("late", moscowAt(16, 23, 59)), meetingAt("early", moscowAt(17, 0, 1)),
        meetingAt("noon", moscowAt(17, 11, 0)), meetingAt("old", moscowAt(12, 9, 0))};
    const QList<MeetingDayGroups::Group> groups = MeetingDayGroups::of(meetings, calendar);
    // Fatal on purpose: the lines below index into the list and would read past its end if a group
    // were missing.
    ASSERT_EQ(groups.size(), 3);
    EXPECT_EQ(groups[0].label, QStringLiteral("Сегодня, 17 дек."));
    ASSERT_EQ(groups[0].meetings.size(), 2);
    EXPECT_EQ(groups[0].meetings[0].id, QStringLiteral("noon"));
    EXPECT_EQ(groups[0].meetings[1].id, QStringLiteral("early"));
    EXPECT_EQ(groups[1].label, QStringLiteral("Вчера, 16 дек."));
    // Days before yesterday are labelled with the short weekday in place of a word; 12 December
    // 2026 is a Saturday.
    EXPECT_EQ(groups[2].label, QStringLiteral("сб, 12 дек."));
}

// Without a hovered meeting, the one with the latest start among those that have a report is
// chosen. The bare meeting starts last of all but has no report, so it is passed over.
TEST(MeetingDayGroupsTest, ThePreviewIsTheHoveredMeetingElseTheNewestReportOverBothTabs)
{
    Meeting own = meetingAt("own", moscowAt(15, 10, 0));
    own.report = MeetingReport{};
    Meeting shared = meetingAt("shared", moscowAt(16, 10, 0));
    shared.sharedBy = QStringLiteral("Анна");
    shared.report = MeetingReport{};
    // Starts at the same moment as the shared meeting and follows it in the list; the expected
    // result shows that the earlier entry wins a tie.
    Meeting tie = meetingAt("tie", moscowAt(16, 10, 0));
    tie.report = MeetingReport{};
    const Meeting bare = meetingAt("bare", moscowAt(17, 10, 0));
    const QList<Meeting> meetings{own, shared, tie, bare};
    EXPECT_EQ(MeetingDayGroups::previewMeeting(meetings, std::nullopt)->id, QStringLiteral("shared"));
    // A hovered meeting is taken even without a report. The next check hovers an id that isn't in
    // the list, which falls back to the newest report.
    EXPECT_EQ(MeetingDayGroups::previewMeeting(meetings, QStringLiteral("bare"))->id, QStringLiteral("bare"));
    EXPECT_EQ(MeetingDayGroups::previewMeeting(meetings, QStringLiteral("gone"))->id,
              QStringLiteral("shared"));
    EXPECT_FALSE(MeetingDayGroups::previewMeeting({bare}, std::nullopt).has_value());
    // True selects the meetings shared by others, here one; false selects the remaining three.
    EXPECT_EQ(MeetingDayGroups::visible(meetings, true).size(), 1);
    EXPECT_EQ(MeetingDayGroups::visible(meetings, false).size(), 3);
}
