// The application's own files as they lie on the disk, read the way it reads them at start: the
// dictation history, a meeting's cached playback index, the meetings folder's scan, the settings
// file, the local cache, and the files it reads but did not write (its bundle description, a
// desktop entry, a sample sound), with the stored token expiry. Each input is written to a fresh
// folder and read back through the real reader: a bad file gives an empty or partial result, and
// a cached index never names a file outside its meeting's folder.

#include "Core/Base/UtcZone.h"
#include "Core/InfoPlist.h"
#include "NamedDecoder.h"
#include "Platform/DesktopEntryIndex.h"
#include "Platform/UserDefaults.h"
#include "Platform/WavFile.h"
#include "Services/Auth/TokenExpiry.h"
#include "Services/MeetingMedia/MeetingMediaCache.h"
#include "Services/MeetingUpload/MeetingUploadFolders.h"
#include "Services/Network/StorageTransfer.h"
#include "Services/Storage/IntegrationCache.h"
#include "Services/Storage/LocalStore.h"
#include "Services/Storage/TranscriptionStore.h"
#include "Services/Storage/UsageDailyPointCache.h"
#include "Services/Storage/UsageSnapshotCache.h"
#include "Services/Storage/VoiceCommandCache.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <array>
#include <cmath>
#include <cstdlib>

namespace {

// Built on the first call and shared by every later one; the decoders that need an application
// object call this before they create anything else. The count and the argument array are static
// because QCoreApplication keeps referring to them for as long as it lives.
QCoreApplication& application()
{
    static int argc = 1;
    static char name[] = "kestro_fuzz_local_files";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

// Creates the parent folders first, so callers can pass nested paths. A failed open or short write
// aborts, otherwise a reader would be judged on a body it never got. The file closes on return,
// before any reader opens it.
void put(const QString& path, const QByteArray& body)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(body) != body.size()) {
        std::abort();
    }
}

void history(const QByteArray& body)
{
    const QTemporaryDir dir;
    put(dir.filePath(QLatin1String(TranscriptionStore::kFileName)), body);
    // A fixed clock, so the outcome depends on the body and not on the day of the run.
    const QDateTime now(QDate(2026, 3, 31), QTime(12, 0), utcZone());
    const TranscriptionStore store(dir.path(), [now] { return now; });
    for (const TranscriptionRecord& record : store.records()) {
        // An empty text passes; only a null string aborts.
        if (record.text.isNull()) {
            std::abort();
        }
    }
}

void playbackIndex(const QByteArray& body)
{
    // Must come before the static transfer object below: statics are destroyed in reverse order,
    // so the transfer object goes before the application.
    application();
    const QTemporaryDir dir;
    static StorageTransfer storage;
    const MeetingMediaCache cache(dir.path(), MeetingMediaCache::kVideoLimitBytes, storage);
    const QString folder = *cache.directory(QStringLiteral("m-1"));
    put(folder + QLatin1Char('/') + QLatin1String(MeetingMediaCache::kIndexName), body);
    // Every file the index may name is there, so only the index decides what is taken.
    for (const char* name : {"0123456789abcdef01234567.m4a", "0123456789abcdef01234567.mp4", "passwd"}) {
        put(folder + QLatin1Char('/') + QLatin1String(name), "x");
    }
    const auto playback = cache.offlinePlayback(QStringLiteral("m-1"));
    if (!playback) {
        return;
    }
    // The path is cleaned before the comparison, so ".." cannot hide an escape: with the folder
    // /t/m-1, /t/m-1/../m-10/x.mp4 becomes /t/m-10/x.mp4. The slash added to the prefix is what
    // rejects that one, since /t/m-1 alone is also a prefix of it.
    const auto inside = [&folder](const QUrl& url) {
        const QString path = QDir::cleanPath(url.toLocalFile());
        return url.isLocalFile() && path.startsWith(folder + QLatin1Char('/'));
    };
    for (const QUrl& url : playback->audio) {
        if (!inside(url)) {
            std::abort();
        }
    }
    for (const auto& video : playback->videos) {
        if (!inside(video.url)) {
            std::abort();
        }
    }
}

void meetingsFolder(const QByteArray& body)
{
    const QTemporaryDir dir;
    // The variable is process-wide and stays set after the folder is gone, so each call sets it
    // anew before asking for any path.
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir.path()));
    put(MeetingUploadFolders::directory(QStringLiteral("rec-1")) + QStringLiteral("/upload.json"), body);
    const QList<PendingMeetingUpload> pending = MeetingUploadFolders::pending();
    // One folder was written, so no entry or one entry is fine, and the entry has to carry the
    // folder's name whatever the body says.
    if (pending.size() > 1 || (pending.size() == 1 && pending.first().id != QLatin1String("rec-1"))) {
        std::abort();
    }
}

void settings(const QByteArray& body)
{
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.ini"));
    put(path, body);
    const UserDefaults defaults(path);
    // Each key is read as every type, whatever the body stored under it. The values are dropped:
    // the reads only have to return.
    for (const QString& key :
         {QStringLiteral("overlayTextScale"), QStringLiteral("a"), QStringLiteral("General/a")}) {
        (void)defaults.boolValue(key);
        (void)defaults.intValue(key);
        (void)defaults.doubleValue(key);
        (void)defaults.stringValue(key);
        (void)defaults.stringListValue(key);
    }
}

void cacheRows(const QByteArray& body)
{
    application();
    const QTemporaryDir dir;
    const QString path = dir.filePath(QLatin1String(LocalStore::kFileName));
    put(path, body);
    // Opened after the body is in place, so the store meets it as an existing file. Declared after
    // the folder, it is also destroyed before the folder is removed.
    LocalStore store(path);
    (void)IntegrationCache(store).all();
    (void)VoiceCommandCache(store).all();
    (void)UsageSnapshotCache(store).load();
    const UsageDailyPointCache points(store);
    (void)points.points(QStringLiteral("2026-01-01"), QStringLiteral("2026-12-31"));
    (void)points.completeMonths();
}

void infoPlist(const QByteArray& body)
{
    const InfoPlist plist = InfoPlist::fromData(body);
    (void)plist.string(QStringLiteral("KSApiBaseURL"));
}

void desktopEntry(const QByteArray& body)
{
    // The id is the caller's, and nothing in the body may replace it.
    const auto entry = DesktopEntryIndex::parseEntry(body, QStringLiteral("org.example.App"));
    if (entry && entry->id != QLatin1String("org.example.App")) {
        std::abort();
    }
}

void wav(const QByteArray& body)
{
    const auto file = WavFile::parse(body);
    if (!file) {
        return;
    }
    const qsizetype frameBytes = file->format().bytesPerFrame();
    // The zero test comes first because the remainder would otherwise divide by zero. With 4 bytes
    // per frame, 10 bytes of audio leave 2 over and abort. The audio can't be longer than the
    // input it was cut from.
    if (frameBytes <= 0 || file->frames().size() % frameBytes != 0 || file->frames().size() > body.size()) {
        std::abort();
    }
}

void tokenExpiry(const QByteArray& body)
{
    const auto expiry = TokenExpiry::parse(QString::fromUtf8(body));
    // No expiry is a valid result for bad text, but an infinite or NaN one is not. The freshness
    // check below runs in both cases.
    if (expiry && !std::isfinite(*expiry)) {
        std::abort();
    }
    (void)TokenExpiry::isFresh(expiry, 1.0e9);
}

// A reader is only reached through its entry here, so a new one needs a line in this table.
const std::array kDecoders{
    NamedDecoder{"history", history},
    NamedDecoder{"playback_index", playbackIndex},
    NamedDecoder{"meetings_folder", meetingsFolder},
    NamedDecoder{"settings", settings},
    NamedDecoder{"cache_rows", cacheRows},
    NamedDecoder{"info_plist", infoPlist},
    NamedDecoder{"desktop_entry", desktopEntry},
    NamedDecoder{"wav", wav},
    NamedDecoder{"token_expiry", tokenExpiry},
};

} // namespace

// The result goes back to the fuzzing engine unchanged.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return NamedDecoder::dispatch(data, size, kDecoders);
}
