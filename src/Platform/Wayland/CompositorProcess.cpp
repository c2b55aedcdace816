#include "Platform/Wayland/CompositorProcess.h"

#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace {

constexpr qint64 kMaxProcFile = 64 * 1024;

QByteArray procFile(qint64 pid, const char* name)
{
    QFile file(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(name)));
    return file.open(QIODevice::ReadOnly) ? file.read(kMaxProcFile) : QByteArray();
}

// The value of a "Key:\tvalue" line of /proc/PID/status.
QByteArray statusValue(const QByteArray& status, const QByteArray& key)
{
    for (const QByteArray& line : status.split('\n')) {
        if (line.startsWith(key + ':')) {
            return line.mid(key.size() + 1).trimmed();
        }
    }
    return {};
}

// The file name of /proc/PID/exe's target, without the mark of a file replaced since it started.
QString programName(const QString& target)
{
    QString name = QFileInfo(target).fileName();
    const QLatin1String deleted(" (deleted)");
    if (name.endsWith(deleted)) {
        name.chop(deleted.size());
    }
    return name;
}

} // namespace

namespace CompositorProcess {

std::optional<Facts> factsOf(qint64 pid)
{
    const QByteArray status = pid > 0 ? procFile(pid, "status") : QByteArray();
    if (status.isEmpty()) {
        return std::nullopt;
    }
    Facts facts;
    bool valid = false;
    facts.uid = statusValue(status, "Uid").split('\t').value(0).toUInt(&valid);
    if (!valid) {
        return std::nullopt;
    }
    facts.privileged = statusValue(status, "CapPrm").toULongLong(nullptr, 16) != 0;
    facts.name = QString::fromUtf8(procFile(pid, "comm").trimmed());
    const QByteArray exe = QFile::encodeName(QStringLiteral("/proc/%1/exe").arg(pid));
    char target[4096];
    const ssize_t length = ::readlink(exe.constData(), target, sizeof(target));
    if (length > 0 && size_t(length) < sizeof(target)) {
        facts.program = QFile::decodeName(QByteArray(target, length));
    }
    return facts;
}

bool runs(const Facts& facts, uint uid, const QStringList& programs)
{
    if (facts.uid != uid) {
        return false;
    }
    if (facts.program) {
        return programs.contains(programName(*facts.program));
    }
    return facts.privileged && programs.contains(facts.name);
}

} // namespace CompositorProcess
