#include "Platform/PrivateFile.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Closes a descriptor it owns when it goes out of scope.
class Descriptor
{
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor()
    {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }

    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    void reset(int fd)
    {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
        m_fd = fd;
    }

    // Closes now and reports whether the close itself succeeded (NFS and some full disks report
    // a failed write only here).
    bool close()
    {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

PrivateFile::Error writeError(int error)
{
    const bool full = error == ENOSPC || error == EDQUOT;
    return PrivateFile::Error{full ? PrivateFile::Failure::NoSpace : PrivateFile::Failure::WriteFailed,
                              error};
}

PrivateFile::Error readError(int error)
{
    switch (error) {
    case ENOENT:
        return {PrivateFile::Failure::Missing, error};
    case ELOOP:
    case EISDIR:
        return {PrivateFile::Failure::NotRegular, error};
    default:
        return {PrivateFile::Failure::Unreadable, error};
    }
}

// A full disk may show only when the data reaches it: at the sync or at the close.
bool syncAndClose(Descriptor& fd, int& error)
{
    if (::fsync(fd.get()) != 0) {
        error = errno;
        return false;
    }
    if (!fd.close()) {
        error = errno;
        return false;
    }
    return true;
}

// Makes the rename itself durable; a folder that cannot be synced only weakens a crash's
// guarantee, the file is already complete.
void syncFolder(const QByteArray& folder)
{
    Descriptor fd(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.valid()) {
        ::fsync(fd.get());
    }
}

} // namespace

QString PrivateFile::Error::describe() const
{
    static constexpr const char* names[] = {"missing",      "not a regular file", "too large",
                                            "unreadable",   "no folder",          "no space left",
                                            "write failed", "already there"};
    QString text = QString::fromLatin1(names[static_cast<int>(failure)]);
    if (systemError != 0) {
        text += QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(systemError));
    }
    return text;
}

Result<void, PrivateFile::Error> PrivateFile::write(const QString& path, QByteArrayView bytes)
{
    const QFileInfo target(path);
    const QByteArray folder = QFile::encodeName(target.absolutePath());
    struct stat folderStat = {};
    if (::stat(folder.constData(), &folderStat) != 0 || !S_ISDIR(folderStat.st_mode)) {
        return makeError(Error{Failure::NoFolder, errno});
    }
    QByteArray temporary = folder + "/." + QFile::encodeName(target.fileName()) + ".XXXXXX";
    // mkstemp creates the file with mode 0600 and O_EXCL: nothing else can be behind the name.
    Descriptor fd(::mkostemp(temporary.data(), O_CLOEXEC));
    if (!fd.valid()) {
        return makeError(writeError(errno));
    }
    int error = 0;
    if (!PrivateFile::writeAll(fd.get(), bytes, error) || !syncAndClose(fd, error)) {
        ::unlink(temporary.constData());
        return makeError(writeError(error));
    }
    // rename() replaces a link at the target by the new file; it never writes through it.
    if (::rename(temporary.constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0) {
        error = errno;
        ::unlink(temporary.constData());
        return makeError(writeError(error));
    }
    syncFolder(folder);
    return {};
}

Result<void, PrivateFile::Error> PrivateFile::create(int folder, const QString& name, QByteArrayView bytes)
{
    const QByteArray target = QFile::encodeName(name);
    if (target.isEmpty() || target.contains('/') || target == "." || target == "..") {
        return makeError(Error{Failure::WriteFailed, EINVAL});
    }
    // A hidden name nobody can guess, made only where nothing is: nothing else can be behind it.
    QByteArray temporary;
    int error = EEXIST;
    Descriptor fd(-1);
    for (int attempt = 0; attempt < 8 && !fd.valid() && error == EEXIST; ++attempt) {
        temporary = "." + target + "." + QByteArray::number(QRandomGenerator::system()->generate64(), 16);
        fd.reset(::openat(folder, temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          0600));
        error = fd.valid() ? 0 : errno;
    }
    if (!fd.valid()) {
        return makeError(error == ENOENT || error == ENOTDIR ? Error{Failure::NoFolder, error}
                                                             : writeError(error));
    }
    if (!PrivateFile::writeAll(fd.get(), bytes, error) || !syncAndClose(fd, error)) {
        ::unlinkat(folder, temporary.constData(), 0);
        return makeError(writeError(error));
    }
    if (::renameat2(folder, temporary.constData(), folder, target.constData(), RENAME_NOREPLACE) != 0) {
        error = errno;
        ::unlinkat(folder, temporary.constData(), 0);
        return makeError(error == EEXIST ? Error{Failure::Exists, error} : writeError(error));
    }
    ::fsync(folder);
    return {};
}

Result<QByteArray, PrivateFile::Error> PrivateFile::read(const QString& path, qint64 maxBytes, Links links)
{
    // O_NONBLOCK: opening a pipe must not wait for a writer; it is refused below.
    const int noFollow = links == Links::refuse ? O_NOFOLLOW : 0;
    Descriptor fd(::open(QFile::encodeName(path).constData(), O_RDONLY | noFollow | O_NONBLOCK | O_CLOEXEC));
    if (!fd.valid()) {
        return makeError(readError(errno));
    }
    struct stat info = {};
    if (::fstat(fd.get(), &info) != 0) {
        return makeError(readError(errno));
    }
    if (!S_ISREG(info.st_mode)) {
        return makeError(Error{Failure::NotRegular, 0});
    }
    if (info.st_size > maxBytes) {
        return makeError(Error{Failure::TooLarge, 0});
    }
    // The file may grow while it is read: read one byte past the bound to notice.
    QByteArray bytes(static_cast<qsizetype>(info.st_size) + 1, Qt::Uninitialized);
    qsizetype filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            if (filled > maxBytes) {
                return makeError(Error{Failure::TooLarge, 0});
            }
            bytes.resize(std::min<qint64>(maxBytes + 1, filled * 2 + 4096));
        }
        const ssize_t got =
            ::read(fd.get(), bytes.data() + filled, static_cast<size_t>(bytes.size() - filled));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return makeError(readError(errno));
        }
        if (got == 0) {
            break;
        }
        filled += got;
    }
    if (filled > maxBytes) {
        return makeError(Error{Failure::TooLarge, 0});
    }
    bytes.truncate(filled);
    return bytes;
}

bool PrivateFile::writeAll(int fd, QByteArrayView bytes, int& error)
{
    const char* data = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(left));
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            error = written < 0 ? errno : EIO;
            return false;
        }
        data += written;
        left -= written;
    }
    return true;
}
