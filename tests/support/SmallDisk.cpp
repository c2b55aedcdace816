/*
 * The parent and the child share one environment variable: runInChild() puts the mount point
 * there, and folder() reads it back in the child. Its absence is what marks a process as the
 * parent.
 */
#include "SmallDisk.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>

namespace {

constexpr auto kFolderVariable = "KESTRO_SMALL_DISK";

} // namespace

QString SmallDisk::folder()
{
    return qEnvironmentVariable(kFolderVariable);
}

SmallDisk::Outcome SmallDisk::runInChild(const QString& testFilter, int kib)
{
    QTemporaryDir mountPoint;
    if (!mountPoint.isValid()) {
        return {false, -1, QStringLiteral("no temporary folder")};
    }
    QProcessEnvironment environment;
    environment.insert(QString::fromLatin1(kFolderVariable), mountPoint.path());
    return MountedChild::run(testFilter,
                             QStringLiteral("mount -t tmpfs -o \"size=$1k\" kestro-small-disk \"$2\""),
                             {QString::number(kib), mountPoint.path()}, environment);
}

QString SmallDisk::fill(const QString& folder)
{
    const QString path = QDir(folder).filePath(QStringLiteral("filler"));
    QFile filler(path);
    // Unbuffered, so each write goes straight to the file system and a full disk shows in the
    // return value instead of being hidden by a buffer.
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        return path;
    }
    const QByteArray block(4096, 'x');
    while (filler.write(block) > 0) {
    }
    // The last, partial block: a byte at a time until nothing more fits.
    while (filler.write("x", 1) > 0) {
    }
    return path;
}
