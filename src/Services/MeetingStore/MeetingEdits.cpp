/*
 * Shows a change in MeetingList first and then sends it to the server through the provider.
 * Deleting a meeting and generating a report each await one answer and undo their change to the
 * list on a refusal. Task marks and notes are gathered per meeting in a PendingSave, which
 * sendSaves() empties; a refusal does not roll them back in the list. The coroutines hold their
 * own reference to the provider and a QPointer to this object, because this object can be
 * destroyed while a request is out.
 */
#include "Services/MeetingStore/MeetingEdits.h"

#include "Core/Base/AssignAndEmit.h"
#include "Services/MeetingMedia/MeetingMediaCache.h"
#include "Services/MeetingStore/MeetingList.h"
#include "Services/MeetingStore/MeetingUploadTracker.h"
#include "Services/MeetingStore/SecretaryStoreLog.h"
#include "Services/Secretary/SecretaryProviding.h"

// The saves of one meeting not yet taken by the server, sent one request at a time, latest value last.
struct MeetingEdits::PendingSave
{
    std::optional<QString> notes;
    // Task id to the wanted isDone, not a log of toggles: two toggles before a request leave one
    // entry with the last state.
    QHash<QString, bool> tasks;
    bool sending = false;
    // Counts the edits, so that a refusal answered after a newer edit does not hold that edit back.
    int edits = 0;
};

MeetingEdits::MeetingEdits(std::shared_ptr<SecretaryProviding> provider, MeetingList& list,
                           MeetingUploadTracker& uploads, MeetingMediaCache* mediaCache, bool isMock,
                           QObject* parent)
    : QObject(parent), m_provider(std::move(provider)), m_list(list), m_uploads(uploads),
      m_mediaCache(mediaCache), m_isMock(isMock)
{}

MeetingEdits::~MeetingEdits() = default;

// The meeting is taken by value because the coroutine still needs its id after the caller has
// moved on.
QCoro::Task<> MeetingEdits::deleteMeeting(Meeting meeting)
{
    if (!m_provider) {
        co_return;
    }
    QPointer self(this);
    std::shared_ptr<SecretaryProviding> provider = m_provider;
    // What was removed and where, to put back exactly that when the server refuses.
    const QList<std::pair<qsizetype, Meeting>> removed = m_list.remove(meeting.id);
    auto answer = co_await provider->deleteMeeting(meeting.id);
    if (!self) {
        co_return;
    }
    if (!answer) {
        m_list.restore(removed);
        emit failed(tr("Не удалось удалить запись"));
        co_return;
    }
    // Waiting uploads and cached media go only once the server has agreed, since restore() brings
    // back list entries and nothing else.
    m_uploads.drop(meeting.id);
    if (m_mediaCache && !m_isMock) {
        m_mediaCache->remove(meeting.id);
    }
}

QCoro::Task<> MeetingEdits::generateReport(QString meetingID)
{
    if (!m_provider) {
        co_return;
    }
    std::optional<Meeting> found = m_list.meeting(meetingID);
    if (!found) {
        co_return;
    }
    QPointer self(this);
    std::shared_ptr<SecretaryProviding> provider = m_provider;
    // found is a copy, so the flag shows only once replaceMeeting() has put it in the list.
    found->isGeneratingReport = true;
    m_list.replaceMeeting(*found);
    auto answer = co_await provider->generateReport(meetingID);
    if (!self) {
        co_return;
    }
    if (answer) {
        m_list.replaceMeeting(*answer);
        co_return;
    }
    // Read again, because the meeting may have changed or been removed during the request; putting
    // back the copy from before the wait would undo that.
    if (std::optional<Meeting> current = m_list.meeting(meetingID)) {
        current->isGeneratingReport = false;
        m_list.replaceMeeting(*current);
    }
    emit failed(tr("Не удалось создать протокол"));
}

MeetingEdits::PendingSave& MeetingEdits::pendingSave(const QString& meetingID)
{
    // operator[] adds a null entry for a new id. The returned object lives behind the shared_ptr,
    // so the reference stays valid when the hash grows.
    std::shared_ptr<PendingSave>& save = m_saves[meetingID];
    if (!save) {
        save = std::make_shared<PendingSave>();
    }
    return *save;
}

void MeetingEdits::toggleTask(const QString& meetingID, const QString& taskID)
{
    if (!m_provider) {
        return;
    }
    std::optional<Meeting> found = m_list.meeting(meetingID);
    if (!found || !found->report) {
        return;
    }
    auto& tasks = found->report->tasks;
    const auto task = std::find_if(tasks.begin(), tasks.end(), [&taskID](const MeetingTask& candidate) {
        return candidate.id == taskID;
    });
    if (task == tasks.end()) {
        return;
    }
    task->isDone = !task->isDone;
    m_list.replaceMeeting(*found);
    PendingSave& save = pendingSave(meetingID);
    save.tasks.insert(taskID, task->isDone);
    ++save.edits;
    // The returned Task is dropped: QCoro runs the coroutine at once up to its first wait and lets
    // it continue by itself. If a request of this meeting is already out, the call returns early
    // and the running loop picks up the new entry.
    sendSaves(meetingID);
}

void MeetingEdits::updateNotes(const QString& meetingID, const QString& notes)
{
    if (!m_provider) {
        return;
    }
    std::optional<Meeting> found = m_list.meeting(meetingID);
    if (!found) {
        return;
    }
    found->myNotes = notes;
    m_list.replaceMeeting(*found);
    PendingSave& save = pendingSave(meetingID);
    save.notes = notes;
    ++save.edits;
    sendSaves(meetingID);
}

void MeetingEdits::setUnsaved(const QString& meetingID, bool unsaved)
{
    QSet<QString> meetings = m_unsavedMeetings;
    if (unsaved) {
        meetings.insert(meetingID);
    } else {
        meetings.remove(meetingID);
    }
    assignAndEmit(this, m_unsavedMeetings, std::move(meetings), &MeetingEdits::unsavedMeetingsChanged);
}

// One request of a meeting is in flight at a time, and each carries the latest value, so the
// server ends with what the screen shows. A refused save stays unsaved until the next edit sends it;
// an edit made while the refused request was on its way is that next edit.
QCoro::Task<> MeetingEdits::sendSaves(QString meetingID)
{
    std::shared_ptr<PendingSave> save = m_saves.value(meetingID);
    if (!save || save->sending) {
        co_return;
    }
    QPointer self(this);
    std::shared_ptr<SecretaryProviding> provider = m_provider;
    save->sending = true;
    setUnsaved(meetingID, true);
    bool failed = false;
    // The loop works on locals only, so it keeps sending what is pending even if this object is
    // destroyed meanwhile. Notes go before task marks whenever both wait.
    while (!failed && (save->notes || !save->tasks.isEmpty())) {
        const int editsBefore = save->edits;
        if (save->notes) {
            const QString notes = *save->notes;
            // Taken out before the wait, so that notes found here afterwards can only be a newer
            // edit, which a refused older value must not overwrite.
            save->notes.reset();
            auto answer = co_await provider->saveNotes(meetingID, notes);
            if (!answer && !save->notes) {
                save->notes = notes;
            }
            // Notes "a" go out with edits at 1. If "b" is typed meanwhile, edits is 2, so a
            // refusal does not end the loop and "b" is sent next. With no new edit the counts
            // match and the loop ends, "a" still pending.
            failed = !answer && save->edits == editsBefore;
            continue;
        }
        // The key is copied, because take() destroys the entry it belongs to.
        const QString taskID = save->tasks.constBegin().key();
        const bool done = save->tasks.take(taskID);
        auto answer = co_await provider->setTask(meetingID, taskID, done);
        if (!answer && !save->tasks.contains(taskID)) {
            save->tasks.insert(taskID, done);
        }
        failed = !answer && save->edits == editsBefore;
    }
    save->sending = false;
    if (!self || failed) {
        if (failed) {
            qCInfo(lcSecretaryStore) << "a meeting's edits were not saved; they stay marked unsaved";
        }
        co_return;
    }
    setUnsaved(meetingID, false);
}
