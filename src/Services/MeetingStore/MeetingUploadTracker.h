#pragma once

#include "Platform/PrivateFile.h"
#include "Services/MeetingUpload/MeetingUploadManifest.h"
#include "Services/MeetingUpload/MeetingUploadProgress.h"
#include "Services/MeetingUpload/MeetingUploadQueue.h"
#include "Services/MeetingUpload/MeetingUploadRun.h"
#include "Services/MeetingUpload/PendingMeetingUpload.h"
#include "Services/MeetingUpload/UploadMeter.h"
#include "Services/Network/NetworkPathSource.h"
#include "Services/Secretary/SecretaryError.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class MeetingList;
class SecretaryProviding;

// The uploads of stopped recordings as the meetings screen follows them: the recordings waiting
// in their folders, which of them a run is working on, the error of each one's last run (a
// sentence for the user), the progress of each meeting's upload, and whether the network is
// usable. It runs the upload queue: a stopped recording's run, the retries of stalled recordings
// (by hand, at load and whenever the network comes back), and the removal of a deleted meeting's
// folders. Main thread only.
class MeetingUploadTracker : public QObject
{
    Q_OBJECT

public:
    using UploadQueueFactory = std::function<std::unique_ptr<MeetingUploadQueue>(UploadMeter::Handler)>;

    // Without a queue factory nothing is uploaded or listed; without a network source the network
    // counts as usable. The tracker starts the source.
    MeetingUploadTracker(const UploadQueueFactory& makeQueue, std::unique_ptr<NetworkPathSource> networkPath,
                         MeetingList& list, QObject* parent = nullptr);
    ~MeetingUploadTracker() override;

    bool hasQueue() const { return m_queue != nullptr; }

    void refreshPending();
    // The waiting recordings no run works on, in the order of pending().
    QList<PendingMeetingUpload> stalled() const;
    bool isStalled(const QString& ref) const;
    // Runs every stalled recording once, one after the other, then fetches the list again when any
    // of them went through. A retry while one runs does nothing.
    QCoro::Task<> retry();
    // The first run of a stopped recording, until the server has processed it: the meeting is
    // fetched and listed first, then a follow-up run sends what is left (the screen videos).
    QCoro::Task<> uploadRecording(QString folder, std::optional<QString> ref,
                                  std::shared_ptr<SecretaryProviding> provider);
    // Shows the meeting's upload as being prepared; stopPreparing() takes that back when the
    // recording could not be handed to the uploads.
    void showPreparing(const QString& ref);
    void stopPreparing(const QString& ref) { removeProgress(ref); }
    // A stopped recording whose manifest could not be written (a full disk): listed among the
    // waiting recordings with its error, and each retry writes its manifest again before the
    // uploads run; once written it waits in its folder like any other.
    void keepUnsaved(const QString& folder, const MeetingUploadManifest& manifest,
                     const PrivateFile::Error& error);
    // Removes the folders of the meeting's recordings and forgets their state.
    void drop(const QString& ref);

    // A progress report of the queue, on the main thread. A report older than the last one taken
    // for the same meeting (a lower sequence number: reports of the queue's thread may arrive out of
    // order) is ignored; nothing as progress ends the meeting's upload.
    void applyProgress(const QString& ref, const std::optional<MeetingUploadProgress>& progress, qint64 seq);

    const QList<PendingMeetingUpload>& pending() const { return m_pending; }
    bool isRetrying() const { return m_isRetrying; }
    const QHash<QString, MeetingUploadProgress>& progress() const { return m_progress; }
    const QSet<QString>& active() const { return m_active; }
    const QHash<QString, QString>& errors() const { return m_errors; }
    bool isOnline() const { return m_isOnline; }

signals:
    void pendingChanged(const QList<PendingMeetingUpload>& pending);
    void isRetryingChanged(bool retrying);
    void progressChanged(const QHash<QString, MeetingUploadProgress>& progress);
    void activeChanged(const QSet<QString>& active);
    void errorsChanged(const QHash<QString, QString>& errors);
    void isOnlineChanged(bool online);
    // A sentence for the user: a recording was uploaded without a track whose file had gone.
    void failed(const QString& message);

private:
    void setRetrying(bool retrying);
    void setProgress(QHash<QString, MeetingUploadProgress> progress);
    void setActive(QSet<QString> active);
    void setErrors(QHash<QString, QString> errors);
    void setNetworkOnline(bool online);
    void markActive(const QString& localID, bool active);
    void removeProgress(const QString& ref);
    // Records the outcome of a run: its error as a sentence (logged with its detail), or none and
    // the tracks it went on without.
    void settleRun(const QString& localID, const MeetingUploadQueue::RunResult& run);
    void reportMissingTracks(const QString& localID, const MeetingUploadRun& run);
    QCoro::Task<> followUp(QString folder, QString localID);
    // Writes the manifests of the recordings kept unsaved; those still failing keep their error.
    void saveUnsaved();

    struct Unsaved
    {
        QString folder;
        MeetingUploadManifest manifest;
    };

    MeetingList& m_list;
    std::unique_ptr<MeetingUploadQueue> m_queue;
    std::unique_ptr<NetworkPathSource> m_networkPath;
    QList<PendingMeetingUpload> m_pending;
    bool m_isRetrying = false;
    QHash<QString, MeetingUploadProgress> m_progress;
    QHash<QString, qint64> m_progressSeq;
    QSet<QString> m_active;
    QHash<QString, QString> m_errors;
    // By the recording folder's name.
    QHash<QString, Unsaved> m_unsaved;
    bool m_isOnline = true;
};
