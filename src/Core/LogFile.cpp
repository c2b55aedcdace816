#include "Core/LogFile.h"

#include "Platform/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <mutex>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Messages from debug up to fatal, in the order of their weight (QtMsgType's values are not).
int weight(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return 0;
    case QtInfoMsg:
        return 1;
    case QtWarningMsg:
        return 2;
    case QtCriticalMsg:
        return 3;
    case QtFatalMsg:
        return 4;
    }
    return 4;
}

// The lightest message the terminal shows: errors unless KESTRO_TERMINAL_LOG names another level.
int terminalWeight()
{
    const QString level = qEnvironmentVariable("KESTRO_TERMINAL_LOG").toLower();
    if (level == QLatin1String("debug")) {
        return weight(QtDebugMsg);
    }
    if (level == QLatin1String("info")) {
        return weight(QtInfoMsg);
    }
    if (level == QLatin1String("warning")) {
        return weight(QtWarningMsg);
    }
    return weight(QtCriticalMsg);
}

struct LogSink
{
    std::mutex mutex;
    int terminalWeight = weight(QtCriticalMsg);
    QString folder;
    QDate openDay;
    int fd = -1;
    QFile file;
};

// Never destroyed: Qt still logs while the process ends (a thread's storage let go, the X11
// connection lost inside Qt's own exit()), after the program's statics are gone.
LogSink& sink()
{
    static auto* instance = new LogSink;
    return *instance;
}

char levelLetter(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return 'D';
    case QtInfoMsg:
        return 'I';
    case QtWarningMsg:
        return 'W';
    case QtCriticalMsg:
        return 'E';
    case QtFatalMsg:
        return 'F';
    }
    return '?';
}

// The day's file, private, never through a link: a link planted at its name is removed and a
// file of our own made in its place, so no other file is ever appended to or has its mode changed.
int openPrivateForAppend(const QByteArray& path)
{
    constexpr int flags = O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC;
    int fd = ::open(path.constData(), flags, 0600);
    if (fd < 0 && errno == ELOOP && ::unlink(path.constData()) == 0) {
        fd = ::open(path.constData(), flags, 0600);
    }
    if (fd >= 0) {
        ::fchmod(fd, 0600);
    }
    return fd;
}

void openFileFor(LogSink& target, const QDate& day)
{
    target.file.close();
    if (target.fd >= 0) {
        ::close(target.fd);
    }
    target.fd =
        openPrivateForAppend(QFile::encodeName(target.folder + QLatin1Char('/') + LogFile::fileNameFor(day)));
    if (target.fd >= 0) {
        target.file.open(target.fd, QIODevice::Append | QIODevice::Text, QFileDevice::DontCloseHandle);
    }
    target.openDay = day;
}

void handleMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QString line =
        LogFile::formatLine(now, QCoreApplication::applicationPid(), type, context.category, message);
    const QByteArray bytes = line.toUtf8() + '\n';

    LogSink& target = sink();
    std::lock_guard lock(target.mutex);
    if (weight(type) >= target.terminalWeight) {
        std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
    }
    if (!target.folder.isEmpty()) {
        if (target.openDay != now.date() || !target.file.isOpen()) {
            openFileFor(target, now.date());
        }
        if (target.file.isOpen()) {
            target.file.write(bytes);
            target.file.flush();
        }
    }
    if (type == QtFatalMsg) {
        std::abort();
    }
}

} // namespace

void LogFile::install(const QString& folder)
{
    {
        std::lock_guard lock(sink().mutex);
        sink().terminalWeight = terminalWeight();
    }
    if (AppPaths::ensureFolder(folder, true)) {
        prune(folder, QDateTime::currentDateTimeUtc().date());
        std::lock_guard lock(sink().mutex);
        sink().folder = folder;
        sink().openDay = QDate();
    }
    qInstallMessageHandler(handleMessage);
}

QString LogFile::folder()
{
    return AppPaths::state() + QStringLiteral("/logs");
}

QString LogFile::fileNameFor(const QDate& day)
{
    return QStringLiteral("kestro-") + day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".log");
}

QString LogFile::formatLine(const QDateTime& utcTime, qint64 pid, QtMsgType type, const char* category,
                            const QString& message)
{
    QString flat = message;
    flat.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    return utcTime.toString(Qt::ISODateWithMs) + QLatin1Char(' ') + QString::number(pid) + QLatin1Char(' ') +
           QLatin1Char(levelLetter(type)) + QLatin1Char(' ') +
           QLatin1String(category ? category : "default") + QStringLiteral(": ") + flat;
}

void LogFile::prune(const QString& folder, const QDate& today)
{
    const QDate oldestKept = today.addDays(-(keptDays - 1));
    const QDir dir(folder);
    const QStringList files = dir.entryList({QStringLiteral("kestro-*.log")}, QDir::Files);
    for (const QString& name : files) {
        const QDate day = QDate::fromString(name.mid(7, 10), QStringLiteral("yyyy-MM-dd"));
        if (day.isValid() && day < oldestKept) {
            QFile::remove(dir.filePath(name));
        }
    }
}
