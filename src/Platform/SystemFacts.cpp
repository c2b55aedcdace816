#include "Platform/SystemFacts.h"

#include <QFile>

#include <unistd.h>

namespace {

QString firstLine(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return {};
    }
    return QString::fromUtf8(file.readLine()).trimmed();
}

} // namespace

QString SystemFacts::hardwareModel()
{
    const QString vendor = firstLine(QStringLiteral("/sys/class/dmi/id/sys_vendor"));
    const QString product = firstLine(QStringLiteral("/sys/class/dmi/id/product_name"));
    return QStringList{vendor, product}.join(QLatin1Char(' ')).trimmed();
}

std::optional<double> SystemFacts::uptimeSeconds()
{
    bool ok = false;
    const double seconds =
        firstLine(QStringLiteral("/proc/uptime")).section(QLatin1Char(' '), 0, 0).toDouble(&ok);
    return ok ? std::optional<double>(seconds) : std::nullopt;
}

std::optional<QDateTime> SystemFacts::processStarted()
{
    // The 22nd field of /proc/self/stat is the start in clock ticks after boot; the command name
    // before it is in parentheses and may hold spaces.
    const QString stat = firstLine(QStringLiteral("/proc/self/stat"));
    const qsizetype end = stat.lastIndexOf(QLatin1Char(')'));
    const std::optional<double> uptime = uptimeSeconds();
    const long ticks = sysconf(_SC_CLK_TCK);
    if (end < 0 || !uptime || ticks <= 0) {
        return std::nullopt;
    }
    const QStringList fields = stat.mid(end + 2).split(QLatin1Char(' '));
    bool ok = false;
    // After the name, the state is field 3, so the start time is the 20th entry here.
    const double started = fields.value(19).toDouble(&ok);
    if (!ok) {
        return std::nullopt;
    }
    const double ago = *uptime - started / double(ticks);
    return QDateTime::currentDateTimeUtc().addMSecs(-qint64(ago * 1000));
}
