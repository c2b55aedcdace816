#pragma once

#include "Core/Base/Result.h"
#include "Services/MeetingUpload/MeetingUploadManifest.h"
#include "Services/MeetingUpload/MeetingUploadRun.h"
#include "Services/MeetingUpload/UploadMeter.h"
#include "Services/Network/StorageTransfer.h"
#include "Services/Secretary/SecretaryAPIClient.h"
#include "Services/Secretary/SecretaryPartUpload.h"

#include <QObject>
#include <QSet>
#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>

class MeetingMediaAdopting;
class QNetworkAccessManager;

// The upload queue's work, confined to the queue's thread: every member runs there, with an
// HTTP session of that thread and a storage road of its own. Runs of different folders interleave at every
// wait; one folder has one pass at a time. The worker is deleted only after its thread's event loop ended, so
// a suspended coroutine never resumes on a deleted worker.
class MeetingUploadWorker : public QObject
{
public:
    using RunResult = Result<MeetingUploadRun, SecretaryError>;

    MeetingUploadWorker(QString apiBaseURL, AccessTokenProvider getToken, UploadMeter::Handler onProgress,
                        MeetingMediaAdopting* adopter);

    // Takes the recording folder to the server as far as it can (see MeetingUploadQueue::run).
    QCoro::Task<RunResult> run(QString dir, bool untilProcessed);

private:
    QCoro::Task<RunResult> pass(MeetingUploadManifest manifest, QString dir, bool untilProcessed);
    QCoro::Task<Result<void, SecretaryError>> stage(MeetingUploadManifest& m, QList<qsizetype> indices,
                                                    QString ref, QString dir,
                                                    MeetingUploadProgress::Stage stage,
                                                    QList<MeetingTrack>& missing);
    // Whether the file is a track the meeting can do without that has gone; it is then marked
    // passed over in the manifest and added to `missing`.
    bool passOverIfGone(MeetingUploadManifest& m, qsizetype index, const QString& dir,
                        QList<MeetingTrack>& missing) const;
    QCoro::Task<Result<void, SecretaryError>> upload(MeetingUploadManifest& m, qsizetype index, QString ref,
                                                     QString dir, UploadMeter meter);
    // Copies what the part road has done so far into the manifest's entry.
    static void keep(MeetingUploadManifest& m, qsizetype index, const SecretaryPartUpload::State& step);
    QCoro::Task<bool> isGone(QString ref);

    SecretaryAPIClient& api();
    void save(const MeetingUploadManifest& manifest, const QString& dir) const;

    QString m_apiBaseURL;
    AccessTokenProvider m_getToken;
    UploadMeter::Handler m_onProgress;
    MeetingMediaAdopting* m_adopter = nullptr;
    QNetworkAccessManager* m_session = nullptr;
    std::unique_ptr<StorageTransfer> m_storage;
    std::optional<SecretaryAPIClient> m_api;
    QSet<QString> m_running;
};
