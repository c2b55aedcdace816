/*
 * Imitates the meeting service on a shared in-memory list of sample meetings. Calls that wait and
 * then need the list hold their own shared_ptr to it and look the meeting up after the pause;
 * those that finish at once use the member directly. Questions go from ask() through answer(),
 * which deals with a missing meeting or report, to reportAnswer(), which picks a text by word
 * stems. Changes are made in place in the list, while callers receive copies.
 */
#include "PreviewSupport/Main/MockSecretaryProvider.h"

#include "Core/Base/PauseFor.h"
#include "PreviewSupport/Main/MockRecordID.h"
#include "PreviewSupport/Main/MockSecretarySamples.h"

#include <QUrl>

#include <algorithm>

namespace {

// Line breaks go between items and not after the last one; an empty list gives an empty string, so
// the heading before it stands alone.
QString bulletList(const QStringList& items)
{
    QStringList bullets;
    for (const QString& item : items) {
        bullets.append(QStringLiteral("• ") + item);
    }
    return bullets.join(QLatin1Char('\n'));
}

QString transcriptText(const Meeting& meeting)
{
    QStringList texts;
    for (const TranscriptLine& line : meeting.transcript) {
        texts.append(line.text);
    }
    return texts.join(QLatin1Char(' '));
}

// The comparison is case-sensitive and the stems are lower case, so the question must be
// lower-cased first, as answer() does. Matching inside words is intended to cover endings: "задач"
// is found in "задачи" and "задачам".
bool mentionsAny(const QString& question, std::initializer_list<const char*> words)
{
    return std::any_of(words.begin(), words.end(),
                       [&](const char* word) { return question.contains(QString::fromUtf8(word)); });
}

// Needs a meeting with a report, because the optional is dereferenced unchecked; answer() has made
// sure of that before this is reached.
QString tasksAnswer(const Meeting& meeting)
{
    QStringList items;
    for (const MeetingTask& task : meeting.report->tasks) {
        const std::optional<MeetingPerson> assignee = meeting.person(task.assignee);
        // An assignee who is not among the participants is shown by the raw key stored in the
        // task.
        items.append(task.text + QStringLiteral(" — ") + (assignee ? assignee->name : task.assignee));
    }
    return QStringLiteral("Задачи по итогам встречи:\n") + bulletList(items);
}

QString openQuestionsAnswer(const MeetingReport& report)
{
    return QStringLiteral("Без ответа осталось:\n") + bulletList(report.openQuestions) +
           QStringLiteral("\n\nИх стоит вынести на следующую встречу.");
}

QString participantsAnswer(const Meeting& meeting)
{
    QStringList names;
    for (const MeetingPerson& person : meeting.participants) {
        names.append(person.name);
    }
    // The first participant is simply named as the one who spoke most; no speaking time is
    // measured. The empty check is needed because first() must not be called on an empty list.
    const QString speaker = meeting.participants.isEmpty() ? QString() : meeting.participants.first().name;
    return QStringLiteral("На встрече были: ") + names.join(QStringLiteral(", ")) +
           QStringLiteral(". Больше всех говорил ") + speaker + QLatin1Char('.');
}

// The first matching group of stems wins, so the order of the tests is part of the result. A
// question that matches none gets the report's overview.
QString reportAnswer(const Meeting& meeting, const QString& question)
{
    const MeetingReport& report = *meeting.report;
    if (mentionsAny(question, {"задач", "кто что", "поручен", "на мне"})) {
        return tasksAnswer(meeting);
    }
    // Must come before the test for "решил", which is contained in "не решил": "что не решили"
    // would otherwise be answered with the decisions.
    if (mentionsAny(question, {"не решил"})) {
        return openQuestionsAnswer(report);
    }
    if (mentionsAny(question, {"решил", "решени", "договор"})) {
        return QStringLiteral("Договорились о следующем:\n") + bulletList(report.decisions);
    }
    if (mentionsAny(question, {"без ответа", "вопрос", "открыт"})) {
        return openQuestionsAnswer(report);
    }
    // "кто" is so common that it is tested last: "кто что делает" has already gone to the tasks,
    // while "кто был" arrives here.
    if (mentionsAny(question, {"кто", "участ"})) {
        return participantsAnswer(meeting);
    }
    return report.overview;
}

} // namespace

MockSecretaryProvider::MockSecretaryProvider() : MockSecretaryProvider(Pauses{}) {}

MockSecretaryProvider::MockSecretaryProvider(Pauses pauses, const QDateTime& now)
    : m_pauses(pauses), m_meetings(std::make_shared<QList<Meeting>>(MockSecretarySamples::meetings(now)))
{}

SecretaryError MockSecretaryProvider::notFound()
{
    return SecretaryFailure::api(QLatin1String(kNotFoundCode), QStringLiteral("Встреча не найдена"));
}

// The pointer leads into the list's own storage, so it holds only until the list is changed or the
// coroutine suspends and others may change it. Callers finish with it before either happens. Null
// means that no meeting has this id.
Meeting* MockSecretaryProvider::find(QList<Meeting>& meetings, const QString& meetingID)
{
    const auto found = std::find_if(meetings.begin(), meetings.end(),
                                    [&](const Meeting& meeting) { return meeting.id == meetingID; });
    return found == meetings.end() ? nullptr : &*found;
}

// A meeting without a report, such as the "pending" sample, is passed over. The strict comparison
// keeps the one stored first when two start at the same moment.
std::optional<Meeting> MockSecretaryProvider::latestReported(const QList<Meeting>& meetings)
{
    std::optional<Meeting> latest;
    for (const Meeting& meeting : meetings) {
        if (meeting.report && !meeting.isShared() && (!latest || meeting.startedAt > latest->startedAt)) {
            latest = meeting;
        }
    }
    return latest;
}

SecretaryProviding::Answer<QList<Meeting>> MockSecretaryProvider::meetings()
{
    const auto stored = m_meetings;
    co_await pauseFor(m_pauses.call);
    QList<Meeting> meetings = *stored;
    // Sorts the copy, so the stored order, which addShared() and find() go by, is unchanged.
    // Meetings with equal starts keep that stored order.
    std::stable_sort(meetings.begin(), meetings.end(),
                     [](const Meeting& a, const Meeting& b) { return a.startedAt > b.startedAt; });
    co_return meetings;
}

SecretaryProviding::Answer<void> MockSecretaryProvider::deleteMeeting(QString meetingID)
{
    const auto meetings = m_meetings;
    co_await pauseFor(m_pauses.call);
    meetings->removeIf([&](const Meeting& meeting) { return meeting.id == meetingID; });
    co_return Result<void, SecretaryError>();
}

SecretaryProviding::Answer<Meeting> MockSecretaryProvider::generateReport(QString meetingID)
{
    const auto meetings = m_meetings;
    co_await pauseFor(m_pauses.report);
    // Looked up after the wait because the meeting may have been deleted meanwhile; a pointer
    // found earlier could dangle.
    Meeting* meeting = find(*meetings, meetingID);
    if (!meeting) {
        co_return makeError(notFound());
    }
    // Starts from an empty report, so decisions, tasks and their done marks from an earlier report
    // are lost.
    MeetingReport report;
    report.overview = meeting->transcript.isEmpty()
                          ? QStringLiteral("Расшифровка пустая: в Dev-сборке на моках звук не записывается.")
                          : transcriptText(*meeting);
    meeting->report = report;
    meeting->isGeneratingReport = false;
    Meeting updated = *meeting;
    co_return updated;
}

SecretaryProviding::Answer<void> MockSecretaryProvider::setTask(QString meetingID, QString taskID, bool done)
{
    // Nothing here suspends before the list is used, so the member is read without a local
    // shared_ptr. An unknown meeting or task, or a missing report, still ends in success.
    Meeting* meeting = find(*m_meetings, meetingID);
    if (meeting && meeting->report) {
        for (MeetingTask& task : meeting->report->tasks) {
            if (task.id == taskID) {
                task.isDone = done;
                break;
            }
        }
    }
    co_return Result<void, SecretaryError>();
}

SecretaryProviding::Answer<void> MockSecretaryProvider::saveNotes(QString meetingID, QString notes)
{
    if (Meeting* meeting = find(*m_meetings, meetingID)) {
        meeting->myNotes = notes;
    }
    co_return Result<void, SecretaryError>();
}

SecretaryProviding::Answer<Meeting> MockSecretaryProvider::finishRecording(RecordingDraft draft)
{
    const auto meetings = m_meetings;
    co_await pauseFor(m_pauses.call);
    Meeting meeting;
    meeting.id = mockRecordID();
    meeting.title = draft.title.isEmpty() ? QStringLiteral("Без названия") : draft.title;
    // Counts back from the end of the wait: a 90-second draft stored at 10:00:00 starts at
    // 9:58:30.
    meeting.startedAt = QDateTime::currentDateTime().addSecs(-draft.durationSeconds);
    meeting.durationSeconds = draft.durationSeconds;
    meeting.participants = {MockSecretarySamples::user()};
    meeting.myNotes = draft.notes;
    // Stored without transcript or report, so generateReport() gives it the fixed text for an
    // empty transcript.
    meetings->append(meeting);
    co_return meeting;
}

SecretaryProviding::Answer<Meeting> MockSecretaryProvider::meeting(QString meetingID)
{
    const Meeting* found = find(*m_meetings, meetingID);
    if (!found) {
        co_return makeError(notFound());
    }
    // Copied out so that the caller does not share the pointer into the list.
    Meeting copy = *found;
    co_return copy;
}

QString MockSecretaryProvider::answer(const std::optional<Meeting>& meeting, const QString& question)
{
    if (!meeting) {
        return QStringLiteral("Встреч пока нет.");
    }
    if (!meeting->report) {
        return QStringLiteral("Протокол по этой записи ещё не создан, но по расшифровке: ") +
               transcriptText(*meeting);
    }
    // Lower-cased here once, as the stems in reportAnswer() are lower case.
    return reportAnswer(*meeting, question.toLower());
}

SecretaryProviding::Answer<QString> MockSecretaryProvider::ask(std::optional<QString> meetingID,
                                                               QString question,
                                                               QList<ChatMessage> /*history*/,
                                                               std::optional<QString> /*liveContext*/)
{
    const auto meetings = m_meetings;
    co_await pauseFor(m_pauses.answer);
    if (meetingID) {
        const Meeting* found = find(*meetings, *meetingID);
        // An unknown id is not a failure here: it becomes nullopt and yields the text that there
        // are no meetings yet.
        QString text = answer(found ? std::optional<Meeting>(*found) : std::nullopt, question);
        co_return text;
    }
    const std::optional<Meeting> latest = latestReported(*meetings);
    if (!latest) {
        QString none = answer(std::nullopt, question);
        co_return none;
    }
    // The title is put in front because the caller named no meeting and could not tell which one
    // is meant.
    QString text = QStringLiteral("По последней встрече «") + latest->title + QStringLiteral("»:\n") +
                   answer(latest, question);
    co_return text;
}

SecretaryProviding::Answer<QString> MockSecretaryProvider::addShared(QString /*token*/)
{
    const QList<Meeting>& meetings = *m_meetings;
    if (meetings.isEmpty()) {
        co_return makeError(notFound());
    }
    // Takes the stored order, not the sorted one; the empty check above makes first() valid as the
    // fallback.
    const auto shared = std::find_if(meetings.cbegin(), meetings.cend(),
                                     [](const Meeting& meeting) { return meeting.isShared(); });
    QString id = shared != meetings.cend() ? shared->id : meetings.first().id;
    co_return id;
}

SecretaryProviding::Answer<std::optional<QString>> MockSecretaryProvider::setShareLink(QString meetingID,
                                                                                       bool enabled)
{
    // The pause is read before suspending, and afterwards only parameters and constants are used,
    // so no hold on the meetings is needed. The id is not looked up, so an unknown one gets a link
    // too.
    co_await pauseFor(m_pauses.call);
    if (!enabled) {
        co_return std::optional<QString>();
    }
    // The id goes into the link's path as part of one segment, encoded: a "/", "?" or "#" in it
    // would change the path or start a query.
    const QString segment = QString::fromLatin1(QUrl::toPercentEncoding(meetingID.left(8)));
    // The id was cut to eight characters before encoding, so no escape is split: "onboarding"
    // gives "mock-onboardi-link". A single arg() call fills both places and does not search the
    // inserted text, so the "%2" in an encoded "a%2Fb" stays as it is.
    std::optional<QString> link =
        QStringLiteral("https://%1/m/mock-%2-link").arg(QLatin1String(kShareHost), segment);
    co_return link;
}

SecretaryProviding::Answer<MeetingPlayback> MockSecretaryProvider::playback(QString /*meetingID*/)
{
    co_return MeetingPlayback();
}
