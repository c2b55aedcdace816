#pragma once

#include "Core/Base/Generation.h"
#include "Core/Base/Result.h"
#include "Platform/PrivateFile.h"
#include "Services/Meeting/MeetingScreenRecorder.h"
#include "Services/MeetingStore/RecordingSnapshot.h"
#include "Services/MeetingUpload/MeetingUploadManifest.h"

#include <QList>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include <memory>

class MeetingList;
class MeetingUploadTracker;
class SecretaryProviding;

// Takes a stopped recording to its meeting. The stop shows the meeting's card as being uploaded at
// once; then, in a task of its own over the recording's snapshot, it waits for the live sessions
// (which may still learn the meeting's reference) and the screen videos, writes "upload.json" beside
// the files and hands the folder to the uploads. Without an upload queue (a demonstration store)
// the recording goes to the provider in one call. Main thread only.
class RecordingFinisher : public QObject
{
    Q_OBJECT

public:
    RecordingFinisher(std::shared_ptr<SecretaryProviding> provider, MeetingList& list,
                      MeetingUploadTracker& uploads, bool isMock, QObject* parent = nullptr);

    // Takes over a stopped recording of `seconds` > 0; nothing happens without a provider.
    void finish(RecordingSnapshot snapshot);
    // Recordings whose manifest is not written yet.
    int finishing() const { return m_finishing; }

    // The recording's manifest, listing its media.
    static MeetingUploadManifest manifestOf(const RecordingSnapshot& snapshot,
                                            const QList<MeetingScreenRecorder::Result>& videos);

signals:
    // A live session of the recording with this ticket named the meeting only at its end.
    void referenceArrived(Generation::Ticket generation, const QString& ref);
    // A stopped recording is safe: its manifest is written, or it had nothing to keep locally.
    void recordingSaved();
    // A sentence for the user.
    void failed(const QString& message);

private:
    void showUploadingCard(const RecordingSnapshot& snapshot);
    QCoro::Task<> run(std::shared_ptr<RecordingSnapshot> snapshot);
    void settle();
    void reportUnsaved(const RecordingSnapshot& snapshot, const QString& folder,
                       const MeetingUploadManifest& manifest, const PrivateFile::Error& error);
    QCoro::Task<> handOver(std::shared_ptr<RecordingSnapshot> snapshot,
                           QList<MeetingScreenRecorder::Result> videos);

    std::shared_ptr<SecretaryProviding> m_provider;
    MeetingList& m_list;
    MeetingUploadTracker& m_uploads;
    const bool m_isMock;
    int m_finishing = 0;
};
