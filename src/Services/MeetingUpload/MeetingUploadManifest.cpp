/*
 * Turns the manifest into compact JSON and back, and reads and writes it through PrivateFile.
 * load() passes the bytes to decode(), which calls decodeFile() for each entry; save() goes the
 * other way through encode() and encodeFile(). The two directions must stay in step, since a key
 * read as required has to be written every time. Times are kept as seconds since 2001 and
 * converted to and from the 1970 epoch that Qt uses.
 */
#include "Services/MeetingUpload/MeetingUploadManifest.h"

#include "Core/Base/UtcZone.h"
#include "Services/Network/JsonReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cerrno>
#include <cmath>

namespace {

// The 11323 days between the two epochs, times 86400 seconds. Both conversions below must use the
// same offset, or a saved time would shift when read.
constexpr double kSecondsFrom1970To2001 = 978307200.0;

// A name that stays inside the recording folder: one component, no separator, no dot segment.
bool isPlainName(const QString& name)
{
    // The name is later joined to the folder's path, so ".." or "a/b" would reach outside it. NUL
    // is refused too, because system calls end a path at the first one.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

// Reads the keys first and checks the reader once afterwards, so any bad key rejects the entry as
// a whole.
std::optional<MeetingUploadManifest::File> decodeFile(const QJsonObject& object)
{
    JsonReader reader(object);
    MeetingUploadManifest::File file;
    file.kind = reader.string(QStringLiteral("kind"));
    file.name = reader.string(QStringLiteral("name"));
    file.startOffset = reader.optionalNumber(QStringLiteral("startOffset"));
    file.partID = reader.optionalString(QStringLiteral("partID"));
    file.pieceSize = reader.optionalInt64(QStringLiteral("pieceSize"));
    const QJsonObject etags = reader.object(QStringLiteral("etags"));
    file.remotePath = reader.optionalString(QStringLiteral("remotePath"));
    file.done = reader.boolean(QStringLiteral("done"));
    // encodeFile() leaves the key out when the flag is false, so an absent key has to read as
    // false.
    file.missing = reader.optionalBoolean(QStringLiteral("missing")).value_or(false);
    if (reader.failed() || !isPlainName(file.name)) {
        return std::nullopt;
    }
    // One ETag that is not a string rejects the entry; skipping it would silently lose the record
    // of a piece.
    for (auto it = etags.begin(); it != etags.end(); ++it) {
        if (!it.value().isString()) {
            return std::nullopt;
        }
        file.etags.insert(it.key(), it.value().toString());
    }
    return file;
}

// The first four keys are written even when empty or false, because decodeFile() requires them. An
// optional is written only when it holds a value.
QJsonObject encodeFile(const MeetingUploadManifest::File& file)
{
    QJsonObject etags;
    for (auto it = file.etags.cbegin(); it != file.etags.cend(); ++it) {
        etags.insert(it.key(), it.value());
    }
    QJsonObject object{{QStringLiteral("kind"), file.kind},
                       {QStringLiteral("name"), file.name},
                       {QStringLiteral("etags"), etags},
                       {QStringLiteral("done"), file.done}};
    if (file.startOffset) {
        object.insert(QStringLiteral("startOffset"), *file.startOffset);
    }
    if (file.partID) {
        object.insert(QStringLiteral("partID"), *file.partID);
    }
    if (file.pieceSize) {
        object.insert(QStringLiteral("pieceSize"), *file.pieceSize);
    }
    if (file.remotePath) {
        object.insert(QStringLiteral("remotePath"), *file.remotePath);
    }
    if (file.missing) {
        object.insert(QStringLiteral("missing"), true);
    }
    return object;
}

} // namespace

// A file passed over as missing counts, since it is marked done too. With no files at all, the
// processed flag alone decides.
bool MeetingUploadManifest::isComplete() const
{
    return processed && std::all_of(files.begin(), files.end(), [](const File& file) { return file.done; });
}

// Keeps the milliseconds: 2001-01-01T00:00:01.500Z is 978307201500 ms since 1970, which gives 1.5.
double MeetingUploadManifest::secondsSince2001(const QDateTime& time)
{
    return double(time.toMSecsSinceEpoch()) / 1000.0 - kSecondsFrom1970To2001;
}

// Rounds to the nearest millisecond, so that a fraction a double cannot hold exactly does not lose
// one by truncation. 1.5 gives 978307201500 ms again.
QDateTime MeetingUploadManifest::createdAtTime() const
{
    return QDateTime::fromMSecsSinceEpoch(qint64(std::llround((createdAt + kSecondsFrom1970To2001) * 1000.0)),
                                          utcZone());
}

// JSON has no NaN or infinity, and Qt would write null in their place. decode() would then refuse
// the whole file, so such a manifest is turned down before it can replace a readable one.
std::optional<QByteArray> MeetingUploadManifest::encode() const
{
    const bool finite =
        std::isfinite(createdAt) && std::all_of(files.begin(), files.end(), [](const File& file) {
            return !file.startOffset || std::isfinite(*file.startOffset);
        });
    if (!finite) {
        return std::nullopt;
    }
    QJsonArray fileArray;
    for (const File& file : files) {
        fileArray.append(encodeFile(file));
    }
    QJsonObject object{{QStringLiteral("title"), title},         {QStringLiteral("notes"), notes},
                       {QStringLiteral("metaSaved"), metaSaved}, {QStringLiteral("processed"), processed},
                       {QStringLiteral("files"), fileArray},     {QStringLiteral("createdAt"), createdAt}};
    if (publicRef) {
        object.insert(QStringLiteral("publicRef"), *publicRef);
    }
    if (fragment) {
        object.insert(QStringLiteral("fragment"), *fragment);
    }
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<MeetingUploadManifest> MeetingUploadManifest::decode(const QByteArray& json)
{
    const auto document = JsonReader::document(json);
    if (!document) {
        return std::nullopt;
    }
    JsonReader reader(*document);
    MeetingUploadManifest manifest;
    manifest.publicRef = reader.optionalString(QStringLiteral("publicRef"));
    manifest.title = reader.string(QStringLiteral("title"));
    manifest.notes = reader.string(QStringLiteral("notes"));
    manifest.fragment = reader.optionalInt64(QStringLiteral("fragment"));
    manifest.metaSaved = reader.boolean(QStringLiteral("metaSaved"));
    manifest.processed = reader.boolean(QStringLiteral("processed"));
    const QJsonArray files = reader.array(QStringLiteral("files"));
    manifest.createdAt = reader.number(QStringLiteral("createdAt"));
    if (reader.failed()) {
        return std::nullopt;
    }
    // A bad entry fails the whole manifest. If it were dropped, isComplete() could hold without
    // that file, and the folder would be removed with its media.
    for (const QJsonValue& value : files) {
        const auto file = value.isObject() ? decodeFile(value.toObject()) : std::nullopt;
        if (!file) {
            return std::nullopt;
        }
        manifest.files.append(*file);
    }
    return manifest;
}

std::optional<MeetingUploadManifest> MeetingUploadManifest::load(const QString& dir)
{
    const auto bytes = PrivateFile::read(QDir(dir).filePath(QLatin1String(fileName)), maxBytes);
    if (!bytes) {
        return std::nullopt;
    }
    return decode(*bytes);
}

Result<void, PrivateFile::Error> MeetingUploadManifest::save(const QString& dir) const
{
    const std::optional<QByteArray> json = encode();
    if (!json) {
        // This returns before the disk is touched, so the earlier manifest stays as it was. EINVAL
        // fills the error number, as no system call has failed.
        return makeError(PrivateFile::Error{PrivateFile::Failure::WriteFailed, EINVAL});
    }
    return PrivateFile::write(QDir(dir).filePath(QLatin1String(fileName)), *json);
}
