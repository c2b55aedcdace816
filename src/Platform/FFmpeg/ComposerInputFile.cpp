#include "Platform/FFmpeg/ComposerInputFile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

ComposerInputFile::~ComposerInputFile()
{
    close();
}

int ComposerInputFile::open(const QString& path, int bufferSize)
{
    close();
    const QByteArray name = QFile::encodeName(path);
    m_fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    struct stat status
    {};
    if (m_fd < 0 || ::fstat(m_fd, &status) < 0) {
        const int error = AVERROR(errno);
        close();
        return error;
    }
    m_size = status.st_size;
    auto* buffer = static_cast<uint8_t*>(av_malloc(std::size_t(bufferSize)));
    m_io = buffer ? avio_alloc_context(buffer, bufferSize, 0, this, &readPacket, nullptr, &seek) : nullptr;
    m_format = m_io ? avformat_alloc_context() : nullptr;
    if (!m_format) {
        if (!m_io) {
            av_free(buffer);
        }
        close();
        return AVERROR(ENOMEM);
    }
    m_format->pb = m_io;
    if (const int rc = avformat_open_input(&m_format, name.constData(), nullptr, nullptr); rc < 0) {
        close();
        return rc;
    }
    return 0;
}

void ComposerInputFile::close()
{
    avformat_close_input(&m_format);
    if (m_io) {
        av_freep(&m_io->buffer);
        avio_context_free(&m_io);
    }
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

int ComposerInputFile::readPacket(void* opaque, uint8_t* buffer, int size)
{
    auto* file = static_cast<ComposerInputFile*>(opaque);
    while (true) {
        const ssize_t got = ::read(file->m_fd, buffer, std::size_t(size));
        if (got > 0) {
            return int(got);
        }
        if (got == 0) {
            return AVERROR_EOF;
        }
        if (errno != EINTR) {
            return AVERROR(errno);
        }
    }
}

int64_t ComposerInputFile::seek(void* opaque, int64_t offset, int whence)
{
    auto* file = static_cast<ComposerInputFile*>(opaque);
    whence &= ~AVSEEK_FORCE;
    if (whence == AVSEEK_SIZE) {
        return file->m_size;
    }
    const off_t at = ::lseek(file->m_fd, off_t(offset), whence);
    return at < 0 ? AVERROR(errno) : int64_t(at);
}
