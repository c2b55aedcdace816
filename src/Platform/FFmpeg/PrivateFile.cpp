/*
 * Prepares output files that only their owner can read or write, and puts FFmpeg's error codes
 * into words.
 */
#include "Platform/FFmpeg/PrivateFile.h"

#include <QFile>

extern "C" {
#include <libavutil/error.h>
}

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

Result<void, QString> createPrivateFile(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_CREAT | O_WRONLY | O_TRUNC | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) {
        return makeError(QString::fromLocal8Bit(std::strerror(errno)));
    }
    // The mode given to open() counts only for a new file; an existing one keeps its old mode
    // until this call.
    const bool narrowed = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0;
    // Kept because close() may change errno.
    const int error = errno;
    ::close(fd);
    if (!narrowed) {
        return makeError(QString::fromLocal8Bit(std::strerror(error)));
    }
    return {};
}

QString ffmpegErrorText(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromLocal8Bit(text);
}
