/*
 * Marks the running instance with an flock on a file and tells other processes who holds it.
 * hold() takes the exclusive lock without waiting, then writes the process id, the bus state and
 * the bus address, one per line. holder() tries a shared lock and reads those lines only when it
 * is refused. The lock lives as long as the open descriptor, hence m_descriptor.
 */
#include "Platform/Linux/InstanceRecord.h"

#include "Core/Base/LogCategory.h"
#include "Platform/AppPaths.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

KESTRO_LOGGING_CATEGORY(lcInstanceRecord, "InstanceRecord")

namespace {

int openRecord(const QString& path, int flags)
{
    // Without O_CLOEXEC a started program would inherit the descriptor and could keep the lock
    // after this process ends.
    return ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC, 0600);
}

QByteArray readAll(int descriptor)
{
    QByteArray content;
    char buffer[512];
    ssize_t got = 0;
    while ((got = ::pread(descriptor, buffer, sizeof buffer, content.size())) > 0) {
        content.append(buffer, got);
    }
    return content;
}

} // namespace

QString InstanceRecord::standardPath()
{
    const QString folder = AppPaths::runtime();
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/kestro-instance");
}

InstanceRecord::InstanceRecord(QString path) : m_path(std::move(path)) {}

InstanceRecord::~InstanceRecord()
{
    release();
}

void InstanceRecord::release()
{
    if (m_descriptor < 0) {
        return;
    }
    // Emptied before the lock goes, so a reader never takes a stale process id for the next one's.
    (void)::ftruncate(m_descriptor, 0);
    ::close(m_descriptor);
    m_descriptor = -1;
}

bool InstanceRecord::hold(bool onBus, const QString& busAddress)
{
    if (m_descriptor >= 0) {
        return true;
    }
    // Not opened with O_TRUNC: until the lock is taken, the content may belong to a live holder.
    const int descriptor = openRecord(m_path, O_RDWR | O_CREAT);
    if (descriptor < 0) {
        qCWarning(lcInstanceRecord) << "Cannot make the instance record" << m_path << ":"
                                    << qt_error_string(errno);
        return true;
    }
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        ::close(descriptor);
        return false;
    }
    // Process 4321 without a bus writes "4321", "no bus" and an empty line.
    const QByteArray content = QByteArray::number(QCoreApplication::applicationPid()) + '\n' +
                               (onBus ? "bus\n" : "no bus\n") + busAddress.toUtf8() + '\n';
    if (::ftruncate(descriptor, 0) != 0 || ::pwrite(descriptor, content.constData(), content.size(), 0) < 0) {
        qCWarning(lcInstanceRecord) << "Cannot write the instance record" << m_path << ":"
                                    << qt_error_string(errno);
    }
    m_descriptor = descriptor;
    return true;
}

std::optional<InstanceRecord::Holder> InstanceRecord::holder() const
{
    // This process's own lock would refuse the probe below too, and look like another holder.
    if (m_descriptor >= 0) {
        return std::nullopt;
    }
    const int descriptor = openRecord(m_path, O_RDONLY);
    if (descriptor < 0) {
        return std::nullopt;
    }
    if (::flock(descriptor, LOCK_SH | LOCK_NB) == 0) {
        ::close(descriptor);
        return std::nullopt;
    }
    const QStringList lines = QString::fromUtf8(readAll(descriptor)).split(QLatin1Char('\n'));
    ::close(descriptor);
    Holder holder;
    // value() gives an empty string for a missing line, so a record read before it is written
    // yields pid 0 and no bus.
    holder.pid = lines.value(0).toLongLong();
    holder.onBus = lines.value(1) == QLatin1String("bus");
    holder.busAddress = lines.value(2);
    return holder;
}
