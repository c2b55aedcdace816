#include "Platform/Wayland/KWinOwner.h"

#include "Core/Base/LogCategory.h"

#include <QDBusMessage>
#include <QDBusReply>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

KESTRO_LOGGING_CATEGORY(lcKWinOwner, "KWinOwner")

namespace {

// The bus daemon answers its own questions at once.
constexpr int kDaemonAnswerMs = 1000;
constexpr qint64 kMaxProcFile = 64 * 1024;
constexpr const char* kKWinService = "org.kde.KWin";

const QStringList& compositorPrograms()
{
    static const QStringList programs{QStringLiteral("kwin_wayland"), QStringLiteral("kwin_x11")};
    return programs;
}

QDBusMessage daemonCall(const char* method, const QString& name)
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QLatin1String(method));
    call << name;
    return call;
}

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

namespace KWinOwner {

std::optional<ProcessFacts> factsOf(qint64 pid)
{
    const QByteArray status = procFile(pid, "status");
    if (pid <= 0 || status.isEmpty()) {
        return std::nullopt;
    }
    ProcessFacts facts;
    bool valid = false;
    facts.uid = statusValue(status, "Uid").split('\t').value(0).toUInt(&valid);
    if (!valid) {
        return std::nullopt;
    }
    facts.privileged = statusValue(status, "CapPrm").toULongLong(nullptr, 16) != 0;
    facts.name = QString::fromUtf8(procFile(pid, "comm").trimmed());
    const QString exe = QStringLiteral("/proc/%1/exe").arg(pid);
    char target[4096];
    const ssize_t length = ::readlink(QFile::encodeName(exe).constData(), target, sizeof(target) - 1);
    if (length > 0) {
        facts.program = QFile::decodeName(QByteArray(target, length));
    }
    return facts;
}

bool isCompositor(const ProcessFacts& facts, uint uid)
{
    if (facts.uid != uid) {
        return false;
    }
    if (facts.program) {
        return compositorPrograms().contains(programName(*facts.program));
    }
    return facts.privileged && compositorPrograms().contains(facts.name);
}

QString compositorOwner(const QDBusConnection& bus)
{
    if (!bus.isConnected()) {
        return {};
    }
    const QDBusReply<QString> owner =
        bus.call(daemonCall("GetNameOwner", QLatin1String(kKWinService)), QDBus::Block, kDaemonAnswerMs);
    if (!owner.isValid() || owner.value().isEmpty()) {
        return {};
    }
    const QDBusReply<QVariantMap> credentials =
        bus.call(daemonCall("GetConnectionCredentials", owner.value()), QDBus::Block, kDaemonAnswerMs);
    if (!credentials.isValid()) {
        qCWarning(lcKWinOwner) << "The bus daemon tells no credentials of KWin's owner" << owner.value()
                               << credentials.error().message();
        return {};
    }
    const QVariantMap& known = credentials.value();
    const qint64 pid = known.value(QStringLiteral("ProcessID")).toLongLong();
    const uint uid = known.value(QStringLiteral("UnixUserID"), uint(-1)).toUInt();
    const std::optional<ProcessFacts> facts = factsOf(pid);
    if (uid != ::getuid() || !facts || !isCompositor(*facts, ::getuid())) {
        qCWarning(lcKWinOwner) << "KWin's name on the session bus is held by process" << pid << "of user"
                               << uid << (facts ? facts->program.value_or(facts->name) : QString())
                               << "which is not KDE's compositor of this user: KWin is not used";
        return {};
    }
    return owner.value();
}

} // namespace KWinOwner
