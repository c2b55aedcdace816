/*
 * Collects log lines in two passes of filtering: whole files by the date in their name, then
 * single lines by their leading timestamp. Names sort as dates, which puts older days first.
 */
#include "Core/LogReader.h"

#include <QDir>
#include <QFile>

#include <algorithm>

namespace {

QDateTime lineTime(const QString& line)
{
    const qsizetype space = line.indexOf(QLatin1Char(' '));
    if (space <= 0) {
        return {};
    }
    return QDateTime::fromString(line.left(space), Qt::ISODateWithMs);
}

} // namespace

QStringList LogReader::recentLines(const QString& folder, const QDateTime& launchStarted, const QDateTime& now)
{
    // With now at 10:00 on the 16th and a launch at 09:00, the cutoff is 10:00 on the 15th.
    const QDateTime cutoff = std::min(launchStarted.toUTC(), now.toUTC().addSecs(-24 * 60 * 60));
    const QDir dir(folder);
    QStringList files = dir.entryList({QStringLiteral("kestro-*.log")}, QDir::Files, QDir::Name);
    QStringList lines;
    for (const QString& name : files) {
        const QDate day = QDate::fromString(name.mid(7, 10), QStringLiteral("yyyy-MM-dd"));
        // The cutoff's own day is still read, since its later lines may qualify.
        if (!day.isValid() || day < cutoff.date()) {
            continue;
        }
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            continue;
        }
        while (!file.atEnd()) {
            const QString line = QString::fromUtf8(file.readLine()).trimmed();
            const QDateTime time = lineTime(line);
            // Lines without a readable leading time are dropped.
            if (time.isValid() && time >= cutoff) {
                lines.append(line);
            }
        }
    }
    return lines;
}
