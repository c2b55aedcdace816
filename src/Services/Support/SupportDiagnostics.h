#pragma once

#include "Core/Base/Result.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringList>

// The diagnostics file a new support ticket carries: the application's version, the system, the
// locale and the uptime, then the application's own log of this launch and of the last 24 hours
// (at most 4 MiB, the newest lines kept). Tokens and the signatures of addresses are taken out of
// the log lines; dictated text is never logged. Each collection writes a file of its own, mode
// 0600, in a private (0700) folder.
class SupportDiagnostics
{
public:
    static constexpr qint64 kMaxLogBytes = 4 * 1024 * 1024;

    struct ClientInfo
    {
        QString appVersion;
        QString osVersion;
        QString device;

        QJsonObject toJson() const;
    };

    // logFolder: where the application's log files are; outputFolder: the private folder the
    // files are written into (created 0700 when missing).
    SupportDiagnostics(QString logFolder, QString outputFolder, QDateTime launchStarted);

    static ClientInfo clientInfo();

    // Writes the file and returns its path, or why it could not be written.
    Result<QString, QString> collect(const QDateTime& now = QDateTime::currentDateTimeUtc()) const;

    // The file's text for the given log lines.
    QString compose(const QStringList& lines, const QDateTime& now) const;

    // A log line without bearer tokens and without the query of any address in it.
    static QString scrubbed(const QString& line);
    // The body cut to its last kMaxLogBytes bytes behind "…\n" when it is longer.
    static QString limited(const QString& body, qint64 maxBytes = kMaxLogBytes);

private:
    QString m_logFolder;
    QString m_outputFolder;
    QDateTime m_launchStarted;
};
