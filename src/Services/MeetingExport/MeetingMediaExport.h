#pragma once

#include "Core/Base/CancelToken.h"
#include "Core/Base/Result.h"
#include "Models/Meetings/MeetingPlayback.h"

#include <QCoreApplication>
#include <QString>

#include <QCoroTask>

#include <functional>

class MediaComposer;
class StorageTransfer;

// Writes the recorded media of one meeting into one file on the user's disk: an M4A with the
// audio parts back to back, or an MP4 with the same audio and the screen videos at their offsets.
// Parts the media cache holds are read where they lie; remote parts are fetched with a plain GET
// (no token, only status 200 counts) into a work folder "KestroExport-<uuid>" in the temporary
// folder, removed when the export ends. The file is written beside the destination under a
// temporary name and moved over it only once complete, so a failed or cancelled export leaves an
// existing file as it was.
class MeetingMediaExport
{
    Q_DECLARE_TR_FUNCTIONS(MeetingMediaExport)

public:
    enum class Kind
    {
        audio,
        video
    };
    enum class ExportError
    {
        noMedia,
        downloadFailed,
        exportFailed,
        cancelled
    };
    struct Failure
    {
        ExportError error = ExportError::exportFailed;
        QString description;
    };
    // The share of the export done so far, from 0 to 1, on the main thread.
    using Progress = std::function<void(double share)>;

    // A downloaded part larger than this (the whole video cache's limit) is refused as a failed
    // download: the server is not sending a meeting's recording.
    static constexpr qint64 kMaxPartBytes = 10LL * 1024 * 1024 * 1024;

    // The parts are downloaded by the storage road, which outlives the export.
    MeetingMediaExport(StorageTransfer& storage, const MediaComposer& composer, QString temporaryFolder);

    static QString fileExtension(Kind kind);
    static QString errorDescription(ExportError error);

    // Writes the file at `destination`. The export may be cancelled through `cancel` at any time;
    // it then ends with `cancelled`.
    QCoro::Task<Result<void, Failure>> exportMedia(MeetingPlayback playback, Kind kind, QString destination,
                                                   Progress progress, CancelToken cancel) const;

private:
    StorageTransfer* m_storage;
    const MediaComposer* m_composer;
    QString m_temporaryFolder;
};
