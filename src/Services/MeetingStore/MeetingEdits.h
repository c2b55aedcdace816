#pragma once

#include "Models/Meetings/Meeting.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>

class MeetingList;
class MeetingMediaCache;
class MeetingUploadTracker;
class SecretaryProviding;

// The user's changes to saved meetings: deleting one (with its waiting uploads and local media),
// asking for its report, marking its tasks and editing its notes. A change shows at once; a
// refusal puts back what was removed, and notes and task marks are saved one request at a time per
// meeting, the latest value last, the meeting marked unsaved until the server has taken them.
// Main thread only.
class MeetingEdits : public QObject
{
    Q_OBJECT

public:
    // Without a provider nothing changes. The media cache's copies of a deleted meeting are removed
    // unless the store is a demonstration.
    MeetingEdits(std::shared_ptr<SecretaryProviding> provider, MeetingList& list,
                 MeetingUploadTracker& uploads, MeetingMediaCache* mediaCache, bool isMock,
                 QObject* parent = nullptr);
    ~MeetingEdits() override;

    QCoro::Task<> deleteMeeting(Meeting meeting);
    QCoro::Task<> generateReport(QString meetingID);
    void toggleTask(const QString& meetingID, const QString& taskID);
    void updateNotes(const QString& meetingID, const QString& notes);

    // Meetings whose notes or task marks the server has not taken yet.
    const QSet<QString>& unsavedMeetings() const { return m_unsavedMeetings; }

signals:
    void unsavedMeetingsChanged(const QSet<QString>& meetings);
    // A sentence for the user.
    void failed(const QString& message);

private:
    struct PendingSave;

    PendingSave& pendingSave(const QString& meetingID);
    void setUnsaved(const QString& meetingID, bool unsaved);
    QCoro::Task<> sendSaves(QString meetingID);

    std::shared_ptr<SecretaryProviding> m_provider;
    MeetingList& m_list;
    MeetingUploadTracker& m_uploads;
    QPointer<MeetingMediaCache> m_mediaCache;
    const bool m_isMock;
    QHash<QString, std::shared_ptr<PendingSave>> m_saves;
    QSet<QString> m_unsavedMeetings;
};
