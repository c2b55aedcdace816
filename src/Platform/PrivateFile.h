#pragma once

#include "Core/Base/Result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The one way the application writes and reads its own files (the dictation history, meeting
// manifests, cache indexes, launch entries).
//
// write() never leaves a half-written file where the old one was: the bytes go to a new file
// beside the target (mode 0600), every write, the flush to the disk and the close are checked,
// and only a file written whole is renamed over the target. A full disk, a folder that is gone or
// a failing device leave the old file untouched and report the failure. A symbolic link at the
// target is replaced by the new file; whatever it pointed to is never written. create() puts a new
// file in place only where nothing was.
//
// read() takes only a regular file, never through a link, and at most `maxBytes` of it: a link
// to a device, a pipe or a file larger than the bound is refused at once instead of hanging the
// caller or filling its memory. Files the application only reads and did not write (desktop
// entries, sample sounds, its bundle's description) are often links: Links::follow lets the read
// go through them, still only to a regular file within the bound.
//
// Both are plain blocking calls on the caller's thread; they touch one file and its folder.
class PrivateFile
{
public:
    enum class Failure
    {
        Missing,     // no file at the path
        NotRegular,  // a link, a folder, a device or a pipe
        TooLarge,    // larger than the caller's bound
        Unreadable,  // refused or failed while reading
        NoFolder,    // the target's folder does not exist or is not a folder
        NoSpace,     // the disk (or the user's quota) is full
        WriteFailed, // any other failure while writing, flushing or renaming
        Exists,      // create(): something is already at the name
    };

    struct Error
    {
        Failure failure = Failure::WriteFailed;
        int systemError = 0; // errno of the call that failed, 0 when none applies

        // A short English description for the log, with the system's own text.
        QString describe() const;
    };

    static Result<void, Error> write(const QString& path, QByteArrayView bytes);
    // Writes a new file `name` (one path component) in the open folder `folder`, as write() does
    // but never in place of anything: whatever is at the name already, a file, a link or a
    // socket, is left as it is and the write fails with Exists.
    static Result<void, Error> create(int folder, const QString& name, QByteArrayView bytes);
    enum class Links
    {
        refuse,
        follow,
    };

    static Result<QByteArray, Error> read(const QString& path, qint64 maxBytes, Links links = Links::refuse);

    // Writes all the bytes to an open descriptor, going on after interruptions and short writes;
    // false with the errno in `error` when the system refuses.
    static bool writeAll(int fd, QByteArrayView bytes, int& error);
};
