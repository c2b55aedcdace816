#pragma once

#include "Core/Base/Result.h"
#include "Core/Protocols/AccessTokenProviding.h"
#include "Services/MeetingUpload/MeetingUploadManifest.h"
#include "Services/MeetingUpload/MeetingUploadRun.h"
#include "Services/MeetingUpload/UploadMeter.h"
#include "Services/Secretary/SecretaryError.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QThread>

#include <QCoroTask>

#include <optional>

class MeetingMediaAdopting;
class MeetingUploadWorker;

// Takes stopped meeting recordings to the meeting service. Each recording waits in its own
// folder (MeetingUploadFolders) with its media and its manifest (MeetingUploadManifest); a run creates the
// meeting when it has no reference yet, saves title and notes, uploads the audio files as parts (one PUT or
// pieces to pre-signed storage addresses), requests processing, uploads the screen videos and
// removes the folder once everything is done. Every finished step is saved to the manifest
// before the next request, so a run cut short by an error, a lost network or the end of the
// process resumes at the step where it stopped.
//
// The work runs on a thread of the queue's own with its own HTTP session; run() is called from
// the thread that created the queue (the main thread) and completes there. The token source is
// always asked on the creating thread. The progress handler is called on the queue's thread: it
// must hand the values over to its own thread itself. The media adopter, when given, must
// outlive the queue and be safe to call from the queue's thread.
class MeetingUploadQueue : public QObject
{
public:
    using RunResult = Result<MeetingUploadRun, SecretaryError>;

    MeetingUploadQueue(QString apiBaseURL, AccessTokenProvider getToken, UploadMeter::Handler onProgress,
                       MeetingMediaAdopting* adopter = nullptr, QObject* parent = nullptr);
    ~MeetingUploadQueue() override;

    // One pass over the recording folder: the meeting reference and the tracks passed over because
    // their file had gone (see MeetingUploadRun). A missing mixed audio fails the pass
    // (missingMedia) and keeps the folder. A run of a folder that is already running returns at
    // once.
    QCoro::Task<RunResult> run(QString dir, bool untilProcessed = false);

private:
    QThread m_thread;
    QPointer<MeetingUploadWorker> m_worker;
};
