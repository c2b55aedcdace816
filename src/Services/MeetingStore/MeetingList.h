#pragma once

#include "Models/Meetings/Meeting.h"
#include "Models/Meetings/MeetingPlayback.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <QCoroTask>

#include <chrono>
#include <memory>
#include <optional>

class MeetingMediaCache;
class SecretaryProviding;

// The user's meetings as the server last gave them, with the changes the other components of the
// store make to single meetings in between (a card put first, a meeting replaced by a fresher
// copy); the playback addresses of a meeting, local copies first; and the watch that polls a
// meeting the server still processes until it is done. Main thread only.
class MeetingList : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kWatchInterval{5000};
    static constexpr int kWatchPolls = 120;

    // Without a provider nothing is loaded or watched. Without a media cache (and in a mock list)
    // playback is always the server's.
    MeetingList(std::shared_ptr<SecretaryProviding> provider, MeetingMediaCache* mediaCache, bool isMock,
                QObject* parent = nullptr);

    // Fetches the list; a refusal keeps the list and reports failed().
    QCoro::Task<> load();
    QCoro::Task<MeetingPlayback> playback(QString meetingID);
    // Fetches the list again after uploads and watches the meetings still processed; a refusal
    // changes nothing.
    QCoro::Task<> reloadAfterUploads();

    const QList<Meeting>& meetings() const { return m_meetings; }
    std::optional<Meeting> meeting(const QString& id) const;
    bool isLoading() const { return m_isLoading; }
    bool isLoaded() const { return m_loaded; }

    void setMeetings(QList<Meeting> meetings);
    // Puts a fresher copy in place of the meeting with its id; a meeting not listed stays out.
    void replaceMeeting(const Meeting& fresh);
    // Lists the meeting first, in place of any copy of it.
    void putFirst(const Meeting& meeting);
    // Removes every copy of the meeting and returns them with their places, for restore().
    QList<std::pair<qsizetype, Meeting>> remove(const QString& id);
    void restore(const QList<std::pair<qsizetype, Meeting>>& removed);

    // Polls the meeting until the server no longer works on it (at most kWatchPolls times).
    void watchProcessing(const QString& ref);
    void setWatchInterval(std::chrono::milliseconds interval) { m_watchInterval = interval; }

signals:
    void meetingsChanged(const QList<Meeting>& meetings);
    void isLoadingChanged(bool loading);
    void loaded();
    // A sentence for the user.
    void failed(const QString& message);

private:
    void setLoading(bool loading);
    QCoro::Task<> pollProcessing(QString ref);

    std::shared_ptr<SecretaryProviding> m_provider;
    QPointer<MeetingMediaCache> m_mediaCache;
    const bool m_isMock;
    QList<Meeting> m_meetings;
    bool m_isLoading = false;
    bool m_loaded = false;
    std::chrono::milliseconds m_watchInterval = kWatchInterval;
};
