/*
 * Holds the list of meetings and refreshes it from the server. Changes to the list are built in a
 * separate QList and handed to setMeetings(), which assigns m_meetings and signals it. load() and
 * reloadAfterUploads() replace the whole list; the latter also starts a poll for each meeting
 * still processed, and the answers of a poll come in through replaceMeeting(). The coroutines keep
 * the provider alive themselves and check a QPointer after each wait before they use members.
 */
#include "Services/MeetingStore/MeetingList.h"

#include "Core/Base/AssignAndEmit.h"
#include "Core/Base/PauseFor.h"
#include "Services/MeetingMedia/MeetingMediaCache.h"
#include "Services/Secretary/SecretaryProviding.h"

MeetingList::MeetingList(std::shared_ptr<SecretaryProviding> provider, MeetingMediaCache* mediaCache,
                         bool isMock, QObject* parent)
    : QObject(parent), m_provider(std::move(provider)), m_mediaCache(mediaCache), m_isMock(isMock)
{}

void MeetingList::setMeetings(QList<Meeting> meetings)
{
    assignAndEmit(this, m_meetings, std::move(meetings), &MeetingList::meetingsChanged);
}

void MeetingList::setLoading(bool loading)
{
    assignAndEmit(this, m_isLoading, loading, &MeetingList::isLoadingChanged);
}

std::optional<Meeting> MeetingList::meeting(const QString& id) const
{
    for (const Meeting& meeting : m_meetings) {
        if (meeting.id == id) {
            return meeting;
        }
    }
    return std::nullopt;
}

void MeetingList::replaceMeeting(const Meeting& fresh)
{
    // The copy shares its data with m_meetings until begin() detaches it, so the listed meetings
    // stay unchanged until setMeetings().
    QList<Meeting> meetings = m_meetings;
    const auto found = std::find_if(meetings.begin(), meetings.end(),
                                    [&fresh](const Meeting& meeting) { return meeting.id == fresh.id; });
    if (found == meetings.end()) {
        return;
    }
    *found = fresh;
    setMeetings(std::move(meetings));
}

void MeetingList::putFirst(const Meeting& meeting)
{
    QList<Meeting> meetings = m_meetings;
    // With A, B, C listed, putting a fresh B first gives B, A, C; a meeting not listed yet is
    // simply added in front.
    meetings.removeIf([&meeting](const Meeting& other) { return other.id == meeting.id; });
    meetings.prepend(meeting);
    setMeetings(std::move(meetings));
}

QList<std::pair<qsizetype, Meeting>> MeetingList::remove(const QString& id)
{
    QList<std::pair<qsizetype, Meeting>> removed;
    QList<Meeting> remaining;
    for (qsizetype index = 0; index < m_meetings.size(); ++index) {
        if (m_meetings.at(index).id == id) {
            // The places are those in the full list and come out in ascending order, which
            // restore() relies on.
            removed.append({index, m_meetings.at(index)});
        } else {
            remaining.append(m_meetings.at(index));
        }
    }
    setMeetings(std::move(remaining));
    return removed;
}

void MeetingList::restore(const QList<std::pair<qsizetype, Meeting>>& removed)
{
    QList<Meeting> restored = m_meetings;
    // From A, B, A2, where A and A2 share an id, remove() leaves B and returns places 0 and 2.
    // Inserting at 0 gives A, B and then at 2 gives A, B, A2; the other way round, place 2 would
    // not exist yet.
    for (const auto& [index, entry] : removed) {
        // The list may have become shorter since the removal, and QList::insert() accepts no index
        // beyond the size, so such an entry goes to the end.
        restored.insert(std::min(index, restored.size()), entry);
    }
    setMeetings(std::move(restored));
}

QCoro::Task<> MeetingList::load()
{
    if (!m_provider) {
        co_return;
    }
    QPointer self(this);
    std::shared_ptr<SecretaryProviding> provider = m_provider;
    setLoading(true);
    auto answer = co_await provider->meetings();
    if (!self) {
        co_return;
    }
    if (!answer) {
        emit failed(tr("Не удалось загрузить встречи"));
        setLoading(false);
        co_return;
    }
    setMeetings(std::move(*answer));
    // Set before loaded() is emitted, so a listener finds the new list and isLoaded() true;
    // isLoading() turns false only after that.
    m_loaded = true;
    emit loaded();
    setLoading(false);
}

QCoro::Task<> MeetingList::reloadAfterUploads()
{
    if (!m_provider) {
        co_return;
    }
    QPointer self(this);
    std::shared_ptr<SecretaryProviding> provider = m_provider;
    auto answer = co_await provider->meetings();
    if (!self || !answer) {
        co_return;
    }
    // Copied rather than moved, because the loop below still reads the answer.
    setMeetings(*answer);
    for (const Meeting& meeting : std::as_const(*answer)) {
        if (meeting.isProcessing) {
            watchProcessing(meeting.id);
        }
    }
}

QCoro::Task<MeetingPlayback> MeetingList::playback(QString meetingID)
{
    if (!m_provider) {
        co_return MeetingPlayback{};
    }
    QPointer self(this);
    std::shared_ptr<SecretaryProviding> provider = m_provider;
    auto answer = co_await provider->playback(meetingID);
    // self is tested first, since the other two are members. A refusal here gives an empty
    // MeetingPlayback and no failed() signal.
    if (!self || m_isMock || !m_mediaCache) {
        co_return answer ? *answer : MeetingPlayback{};
    }
    // The parts already on this machine play from there; without the server, whatever the cache
    // holds of the meeting plays.
    if (!answer) {
        co_return m_mediaCache->offlinePlayback(meetingID).value_or(MeetingPlayback{});
    }
    co_return m_mediaCache->resolve(*answer, meetingID);
}

void MeetingList::watchProcessing(const QString& ref)
{
    if (!m_provider) {
        return;
    }
    pollProcessing(ref);
}

QCoro::Task<> MeetingList::pollProcessing(QString ref)
{
    QPointer self(this);
    std::shared_ptr<SecretaryProviding> provider = m_provider;
    // Read once, so a later setWatchInterval() affects only watches started after it.
    const std::chrono::milliseconds interval = m_watchInterval;
    // With the default interval the waits add up to 120 × 5 s, ten minutes, plus the time of the
    // requests.
    for (int poll = 0; poll < kWatchPolls; ++poll) {
        co_await pauseFor(interval);
        if (!self) {
            co_return;
        }
        auto answer = co_await provider->meeting(ref);
        if (!self) {
            co_return;
        }
        // A refused poll uses up one of the turns but does not end the watch.
        if (!answer) {
            continue;
        }
        // A meeting removed from the list meanwhile is not brought back by this, though the
        // polling continues.
        replaceMeeting(*answer);
        if (!answer->isBusy()) {
            co_return;
        }
    }
}
