#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

// Appends one record of a coding agent working in /home/u/<project> to its session log
// <logs>/<project>/<file>.jsonl, as Claude Code writes it: the user's message, or the assistant's
// text ending its turn. Returns the log's path; nothing announces the appended line.
inline QString appendAgentLogRecord(const QString& logs, const QString& project, const QString& file,
                                    const QString& type, int second,
                                    const QString& text = QStringLiteral("q"))
{
    const QString path = QDir(logs).filePath(project + QLatin1Char('/') + file + QStringLiteral(".jsonl"));
    QDir().mkpath(QFileInfo(path).path());
    QJsonObject message{{QStringLiteral("content"), text}};
    if (type == QStringLiteral("assistant")) {
        message = {{QStringLiteral("content"),
                    QJsonArray{QJsonObject{{QStringLiteral("type"), QStringLiteral("text")},
                                           {QStringLiteral("text"), text}}}},
                   {QStringLiteral("stop_reason"), QStringLiteral("end_turn")}};
    }
    const QJsonObject line{{QStringLiteral("type"), type},
                           {QStringLiteral("cwd"), QStringLiteral("/home/u/") + project},
                           {QStringLiteral("sessionId"), project + QLatin1Char('-') + file},
                           {QStringLiteral("requestId"), QStringLiteral("r%1").arg(second)},
                           {QStringLiteral("timestamp"),
                            QStringLiteral("2026-03-01T10:00:%1.000Z").arg(second, 2, 10, QLatin1Char('0'))},
                           {QStringLiteral("message"), message}};
    QFile out(path);
    if (out.open(QIODevice::Append))
        out.write(QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n');
    return path;
}
