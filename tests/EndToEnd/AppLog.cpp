#include "AppLog.h"

#include <QDir>
#include <QFile>

#include <algorithm>

QString AppLog::text() const
{
    const QDir dir(m_folder);
    QString text;
    for (const QString& name : dir.entryList({QStringLiteral("kestro-*.log")}, QDir::Files, QDir::Name)) {
        QFile file(dir.filePath(name));
        if (file.open(QIODevice::ReadOnly)) {
            text += QString::fromUtf8(file.readAll());
        }
    }
    return text;
}

QStringList AppLog::messages(qint64 pid, const QString& category) const
{
    const QString prefix = category + QStringLiteral(": ");
    QStringList found;
    for (const QString& line : text().split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList fields = line.split(QLatin1Char(' '));
        if (fields.size() < 4 || fields.at(1) != QString::number(pid) ||
            fields.at(3) + QLatin1Char(' ') != prefix) {
            continue;
        }
        found.append(line.mid(line.indexOf(prefix) + prefix.size()));
    }
    return found;
}

bool AppLog::contains(qint64 pid, const QString& category, const QString& fragment) const
{
    const QStringList found = messages(pid, category);
    return std::any_of(found.cbegin(), found.cend(),
                       [&fragment](const QString& message) { return message.contains(fragment); });
}
