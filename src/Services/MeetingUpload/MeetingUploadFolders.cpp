/*
 * Maps a recording's identifier to its folder and lists the recordings found on disk. Nothing is
 * cached, so each listing reads the manifests again.
 */
#include "Services/MeetingUpload/MeetingUploadFolders.h"

#include "Platform/AppPaths.h"
#include "Services/MeetingUpload/MeetingUploadManifest.h"

#include <QDir>

#include <algorithm>

QString MeetingUploadFolders::base()
{
    return AppPaths::applicationSupportBundle() + QStringLiteral("/Meetings");
}

QString MeetingUploadFolders::directory(const QString& id)
{
    return base() + QLatin1Char('/') + id;
}

QList<PendingMeetingUpload> MeetingUploadFolders::pending()
{
    const QDir folder(base());
    QList<PendingMeetingUpload> uploads;
    for (const QString& entry :
         folder.entryList(QDir::Dirs | QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot)) {
        // A stray file, or a folder without a readable manifest, gives nothing here and is left
        // out of the list without an error.
        const auto manifest = MeetingUploadManifest::load(folder.filePath(entry));
        if (manifest) {
            uploads.append({entry, manifest->title, manifest->createdAtTime(), manifest->processed,
                            manifest->publicRef});
        }
    }
    // The stable sort leaves recordings with equal creation times in the name order of
    // entryList().
    std::stable_sort(uploads.begin(), uploads.end(),
                     [](const PendingMeetingUpload& a, const PendingMeetingUpload& b) {
                         return a.createdAt > b.createdAt;
                     });
    return uploads;
}
