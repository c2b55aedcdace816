#pragma once

#include "Core/Base/Result.h"
#include "Platform/PrivateFile.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

// The durable record of one recording's upload, "upload.json" in the recording's folder beside
// its media. Every finished
// step is written here before the next request, so an interrupted upload resumes where it
// stopped. Written compact, keys named after the fields, absent optionals left out; read
// strictly: a missing required key, a wrong type, or a file name that is not one plain path
// component makes the whole file unreadable.
struct MeetingUploadManifest
{
    struct File
    {
        QString kind; // "audio", "mic", "system" or "video"
        QString name; // the file's name inside the recording folder
        std::optional<double> startOffset;
        std::optional<QString> partID;
        std::optional<qint64> pieceSize;
        QMap<QString, QString> etags; // decimal piece number -> the storage's ETag, verbatim
        std::optional<QString> remotePath;
        bool done = false;
        // The file had gone when its turn came: passed over for good (done is set too).
        bool missing = false;

        friend bool operator==(const File&, const File&) = default;
    };

    std::optional<QString> publicRef;
    QString title;
    QString notes;
    std::optional<qint64> fragment; // the server's part index of the recording's audio
    bool metaSaved = false;
    bool processed = false;
    QList<File> files;
    double createdAt = 0; // seconds since 2001-01-01T00:00:00Z, with their fraction

    // Processing was requested and every file is done (metaSaved plays no part).
    bool isComplete() const;

    static double secondsSince2001(const QDateTime& time);
    QDateTime createdAtTime() const;

    // Nothing when a number in it is not finite.
    std::optional<QByteArray> encode() const;
    static std::optional<MeetingUploadManifest> decode(const QByteArray& json);

    static constexpr auto fileName = "upload.json";
    // The folder's manifest, or nothing when it is missing or unreadable.
    static std::optional<MeetingUploadManifest> load(const QString& dir);
    // Writes the manifest whole or not at all (the earlier one stays); never creates the folder.
    // A manifest with a number that cannot be written fails as WriteFailed.
    Result<void, PrivateFile::Error> save(const QString& dir) const;
    // A manifest names a handful of files: anything larger is not one.
    static constexpr qint64 maxBytes = 1 << 20;

    friend bool operator==(const MeetingUploadManifest&, const MeetingUploadManifest&) = default;
};
