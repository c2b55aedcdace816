#include "Services/Support/SupportDiagnostics.h"

#include "Core/LogReader.h"
#include "Platform/AppPaths.h"
#include "Platform/SystemFacts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTemporaryFile>
#include <QTimeZone>

namespace {

const QString kSeparator = QStringLiteral(" · ");
const QString kSubsystem = QString::fromLatin1(AppPaths::bundleIdentifier);

// The process id is the second field of a log line.
bool isFromProcess(const QString& line, const QString& pid)
{
    return line.section(QLatin1Char(' '), 1, 1) == pid;
}

} // namespace

QJsonObject SupportDiagnostics::ClientInfo::toJson() const
{
    return {{QStringLiteral("app_version"), appVersion},
            {QStringLiteral("os_version"), osVersion},
            {QStringLiteral("device"), device}};
}

SupportDiagnostics::SupportDiagnostics(QString logFolder, QString outputFolder, QDateTime launchStarted)
    : m_logFolder(std::move(logFolder)), m_outputFolder(std::move(outputFolder)),
      m_launchStarted(std::move(launchStarted))
{}

SupportDiagnostics::ClientInfo SupportDiagnostics::clientInfo()
{
    QString version = QCoreApplication::applicationVersion();
    if (version.isEmpty()) {
        version = QStringLiteral("?");
    }
    return {QStringLiteral("%1 (%1)").arg(version),
            QStringLiteral("%1 %2").arg(QSysInfo::prettyProductName(), QSysInfo::kernelVersion()),
            SystemFacts::hardwareModel()};
}

QString SupportDiagnostics::scrubbed(const QString& line)
{
    static const QRegularExpression bearer(QStringLiteral(R"((Bearer)\s+\S+)"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression query(QStringLiteral(R"(((?:https?|wss?)://[^\s?#]+)[?#]\S*)"));
    QString clean = line;
    clean.replace(bearer, QStringLiteral("\\1 <removed>"));
    clean.replace(query, QStringLiteral("\\1"));
    return clean;
}

QString SupportDiagnostics::limited(const QString& body, qint64 maxBytes)
{
    const QByteArray bytes = body.toUtf8();
    if (bytes.size() <= maxBytes) {
        return body;
    }
    return QStringLiteral("…\n") + QString::fromUtf8(bytes.right(maxBytes));
}

QString SupportDiagnostics::compose(const QStringList& lines, const QDateTime& now) const
{
    const ClientInfo info = clientInfo();
    const std::optional<double> uptime = SystemFacts::uptimeSeconds();
    const QStringList header{
        QStringLiteral("Kestro diagnostics"),
        QStringLiteral("Created: ") + now.toUTC().toString(Qt::ISODate),
        QStringLiteral("App: ") + info.appVersion + kSeparator + kSubsystem,
        QStringLiteral("System: ") + info.osVersion + kSeparator + info.device,
        QStringLiteral("Locale: ") + QLocale().name() + kSeparator +
            QString::fromUtf8(QTimeZone::systemTimeZoneId()),
        QStringLiteral("Uptime: %1 h").arg(uptime ? qint64(*uptime / 3600) : 0),
        QString(),
    };
    const QString pid = QString::number(QCoreApplication::applicationPid());
    QStringList launch;
    QStringList saved;
    for (const QString& line : lines) {
        const QString clean = scrubbed(line);
        saved.append(clean);
        if (isFromProcess(line, pid)) {
            launch.append(clean);
        }
    }
    const QString body =
        QStringLiteral("=== Current launch ===\n") + launch.join(QLatin1Char('\n')) +
        QStringLiteral("\n\n=== Saved log, last 24 h ===\n") +
        (saved.isEmpty() ? QStringLiteral("(log unavailable)") : saved.join(QLatin1Char('\n')));
    return header.join(QLatin1Char('\n')) + QLatin1Char('\n') + limited(body);
}

Result<QString, QString> SupportDiagnostics::collect(const QDateTime& now) const
{
    const QDateTime started = m_launchStarted.isValid() ? m_launchStarted : now;
    const QString text = compose(LogReader::recentLines(m_logFolder, started, now), now);
    if (!QDir().mkpath(m_outputFolder) ||
        !QFile::setPermissions(m_outputFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
        return makeError(QStringLiteral("cannot prepare the folder for the diagnostics"));
    }
    // A unique name per collection, so two tickets sent at once never share or remove one file.
    QTemporaryFile file(QDir(m_outputFolder)
                            .filePath(QStringLiteral("kestro-diagnostics-%1-XXXXXX.txt")
                                          .arg(now.toUTC().toString(QStringLiteral("yyyyMMdd")))));
    file.setAutoRemove(false);
    if (!file.open()) {
        return makeError(file.errorString());
    }
    const QByteArray bytes = text.toUtf8();
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        const QString error = file.errorString();
        file.remove();
        return makeError(error);
    }
    return file.fileName();
}
