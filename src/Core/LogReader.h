#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// Reads back the application's own log for the support diagnostics: every line written since
// this launch started or within the last 24 hours, whichever reaches further back, oldest first.
class LogReader
{
public:
    static QStringList recentLines(const QString& folder, const QDateTime& launchStarted, const QDateTime& now);
};
