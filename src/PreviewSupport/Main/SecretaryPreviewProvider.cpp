/*
 * Serves meeting requests from a list held in memory. Edits look the meeting up by id and change
 * the stored element in place, so a later read returns the changed meeting. The service calls are
 * coroutines that await nothing, so their answers are ready without a pause. Calls that the sample
 * data cannot satisfy end in one shared error, and sampleMeetings builds a list that can be given
 * to the constructor.
 */
#include "PreviewSupport/Main/SecretaryPreviewProvider.h"

namespace {

// One error value for every refusal here: an unknown id in generateReport or meeting, and the
// calls that refuse whatever they are given, such as ask and finishRecording.
SecretaryError previewUnavailable()
{
    return SecretaryError::of(SecretaryError::Kind::network, QStringLiteral("preview"));
}

// The initials are the key by which transcript lines and report tasks name a person, so a change
// here must be repeated in previewMeeting and sampleMeetings.
QList<MeetingPerson> previewPeople()
{
    return {{QStringLiteral("АК"), QStringLiteral("Анна Ким"), 0x7C70C0},
            {QStringLiteral("БЛ"), QStringLiteral("Борис Лебедев"), 0xE0A24A},
            {QStringLiteral("ВС"), QStringLiteral("Вера Соколова"), 0x3D8A5A}};
}

// Gives every sample the same people, transcript and chapters; the caller then changes what sets
// one sample apart. No report is assigned here, which is how the sync sample ends up without one.
Meeting previewMeeting(const QString& id, const QString& title, const QDateTime& startedAt, qint64 seconds)
{
    Meeting meeting;
    meeting.id = id;
    meeting.title = title;
    meeting.startedAt = startedAt;
    meeting.durationSeconds = seconds;
    meeting.participants = previewPeople();
    meeting.transcript = {
        {0, 4, QStringLiteral("АК"), QStringLiteral("Коллеги, начнём с плана на неделю.")},
        {1, 19, QStringLiteral("БЛ"), QStringLiteral("У нас два вопроса по релизу и один по найму.")},
        {2, 65, QStringLiteral("ВС"), QStringLiteral("По релизу: сборка готова, ждём проверки.")},
        {3, 140, QStringLiteral("АК"), QStringLiteral("Тогда выпускаем в пятницу.")}};
    // The marks 0 and 60 use the same scale as the second number of the transcript lines: 4 and 19
    // fall under the first chapter, 65 and 140 under the second.
    meeting.chapters = {{0, QStringLiteral("План на неделю")}, {60, QStringLiteral("Релиз")}};
    return meeting;
}

} // namespace

QList<Meeting> SecretaryPreviewProvider::sampleMeetings(const QDateTime& now)
{
    // Start times are relative to `now`: at 12:00 this meeting began at 10:00, and before 02:00 it
    // falls on the previous day. Its length of 1860 seconds is 31 minutes.
    Meeting planning = previewMeeting(QStringLiteral("preview-planning"),
                                      QStringLiteral("Планёрка по релизу"), now.addSecs(-2 * 3600), 1860);
    // This report is copied into both the planning and the shared meeting, so a change to it shows
    // in both.
    MeetingReport shortReport;
    shortReport.overview =
        QStringLiteral("Команда сверила план на неделю: релиз в пятницу, проверка сборки до "
                       "четверга, найм обсудим отдельно.");
    shortReport.decisions = {QStringLiteral("Выпускаем релиз в пятницу"),
                             QStringLiteral("Проверку сборки ведёт Вера")};
    // One task is open and has a due text, the other is done and has none, so a screen meets both
    // forms.
    shortReport.tasks = {{QStringLiteral("t1"), QStringLiteral("Проверить сборку"), QStringLiteral("ВС"),
                          false, QStringLiteral("четверг")},
                         {QStringLiteral("t2"), QStringLiteral("Написать заметки к выпуску"),
                          QStringLiteral("БЛ"), true, std::nullopt}};
    shortReport.openQuestions = {QStringLiteral("Кто дежурит в выходные?")};
    shortReport.keyPoints = {QStringLiteral("Сроки сжатые, запаса нет")};
    planning.report = shortReport;

    // 3725 seconds is 1 hour, 2 minutes and 5 seconds, a length over an hour with no part equal to
    // zero.
    Meeting review = previewMeeting(QStringLiteral("preview-review"), QStringLiteral("Разбор квартала"),
                                    now.addDays(-1), 3725);
    MeetingReport detailed;
    detailed.keywords = {QStringLiteral("квартал"), QStringLiteral("выручка"), QStringLiteral("найм")};
    // The first point carries 65, the mark of the third transcript line, and the second carries no
    // mark at all.
    detailed.summaryPoints = {{QStringLiteral("Выручка выросла на 12 %"), 65},
                              {QStringLiteral("Найм отстаёт от плана"), std::nullopt}};
    detailed.protocolItems = {{QStringLiteral("Итоги квартала"), 0, QStringLiteral("Цифры за три месяца"),
                               QStringLiteral("Разослать отчёт"), QStringLiteral("Анна Ким"),
                               QStringLiteral("до понедельника")}};
    review.report = detailed;

    // Days are subtracted first, then hours: with `now` at 12:00 this is 09:00 yesterday, three
    // hours before the review.
    Meeting interview = previewMeeting(QStringLiteral("preview-interview"), QStringLiteral("Собеседование"),
                                       now.addDays(-1).addSecs(-3 * 3600), 2400);
    interview.isTranscribing = true;
    // previewMeeting has already put in the sample lines, so they are removed to match a
    // transcription still under way.
    interview.transcript.clear();

    Meeting sync = previewMeeting(QStringLiteral("preview-sync"), QStringLiteral("Синк с дизайном"),
                                  now.addDays(-4), 900);
    sync.participants = {previewPeople().first()};

    Meeting shared = previewMeeting(QStringLiteral("preview-shared"), QStringLiteral("Общее собрание"),
                                    now.addDays(-2), 5400);
    shared.sharedBy = QStringLiteral("Анна Ким");
    shared.report = shortReport;
    return {planning, review, interview, sync, shared};
}

// Returns a pointer into m_meetings, or null for an unknown id. Removing or adding meetings can
// invalidate it, so callers use it at once and do not keep it. The loop runs over the non-const
// list, which detaches it from lists handed out earlier, so edits through the pointer do not reach
// those copies.
Meeting* SecretaryPreviewProvider::find(const QString& meetingID)
{
    for (Meeting& meeting : m_meetings) {
        if (meeting.id == meetingID) {
            return &meeting;
        }
    }
    return nullptr;
}

SecretaryProviding::Answer<QList<Meeting>> SecretaryPreviewProvider::meetings()
{
    co_return m_meetings;
}

SecretaryProviding::Answer<void> SecretaryPreviewProvider::deleteMeeting(QString meetingID)
{
    // An unknown id removes nothing and still counts as success.
    m_meetings.removeIf([&meetingID](const Meeting& meeting) { return meeting.id == meetingID; });
    co_return Result<void, SecretaryError>();
}

SecretaryProviding::Answer<Meeting> SecretaryPreviewProvider::generateReport(QString meetingID)
{
    Meeting* found = find(meetingID);
    if (!found) {
        co_return makeError(previewUnavailable());
    }
    // The new report replaces the old one whole. For the planning sample this means its decisions
    // and tasks are gone, and a later setTask on it finds nothing to change.
    MeetingReport report;
    report.overview = QStringLiteral("Короткий обзор встречи.");
    found->report = report;
    found->isGeneratingReport = false;
    found->reportStale = false;
    co_return *found;
}

SecretaryProviding::Answer<void> SecretaryPreviewProvider::setTask(QString meetingID, QString taskID,
                                                                   bool done)
{
    // The pointer is tested before the report, and a missing meeting, report or task changes
    // nothing but still answers success. The loop runs to the end, so every task with the given id
    // would be set.
    if (Meeting* found = find(meetingID); found && found->report) {
        for (MeetingTask& task : found->report->tasks) {
            if (task.id == taskID) {
                task.isDone = done;
            }
        }
    }
    co_return Result<void, SecretaryError>();
}

SecretaryProviding::Answer<void> SecretaryPreviewProvider::saveNotes(QString meetingID, QString notes)
{
    if (Meeting* found = find(meetingID)) {
        found->myNotes = notes;
    }
    co_return Result<void, SecretaryError>();
}

SecretaryProviding::Answer<Meeting> SecretaryPreviewProvider::finishRecording(RecordingDraft)
{
    co_return makeError(previewUnavailable());
}

SecretaryProviding::Answer<Meeting> SecretaryPreviewProvider::meeting(QString meetingID)
{
    if (Meeting* found = find(meetingID)) {
        co_return *found;
    }
    co_return makeError(previewUnavailable());
}

SecretaryProviding::Answer<QString> SecretaryPreviewProvider::ask(std::optional<QString>, QString,
                                                                  QList<ChatMessage>, std::optional<QString>)
{
    co_return makeError(previewUnavailable());
}

SecretaryProviding::Answer<QString> SecretaryPreviewProvider::addShared(QString)
{
    co_return makeError(previewUnavailable());
}

// The link is formed from the id alone: the meeting is not looked up and nothing is stored, so an
// id outside the list gets a link too. Turning sharing off answers with an empty optional, which
// is a success and not an error.
SecretaryProviding::Answer<std::optional<QString>> SecretaryPreviewProvider::setShareLink(QString meetingID,
                                                                                          bool enabled)
{
    std::optional<QString> link;
    if (enabled) {
        link = QStringLiteral("https://kestro.test/s/") + meetingID;
    }
    co_return link;
}

SecretaryProviding::Answer<MeetingPlayback> SecretaryPreviewProvider::playback(QString)
{
    co_return MeetingPlayback{};
}
