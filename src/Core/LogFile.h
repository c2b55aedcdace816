#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// The application's own log: every message goes to a private file per day,
// <state>/logs/kestro-yyyy-MM-dd.log (folder 0700, files 0600), and the errors to stderr too, for
// the terminal the application was started from; KESTRO_TERMINAL_LOG=warning, info or debug shows
// the messages from that level up there as well. Files older than seven days are
// removed when logging starts. Lines look like
//   2026-12-16T21:34:54.123Z 4242 I kestro.Paste: pasted 42 chars
// (UTC time, process id, level letter, category, message on one line).
//
// install() replaces Qt's message handler for the process; the handler is thread-safe.
class LogFile
{
public:
    static constexpr int keptDays = 7;

    static void install(const QString& folder);
    static QString folder();
    static QString fileNameFor(const QDate& day);

    // Formats one line as written to the file.
    static QString formatLine(const QDateTime& utcTime, qint64 pid, QtMsgType type, const char* category,
                              const QString& message);

    // Removes log files of days before (today - keptDays + 1).
    static void prune(const QString& folder, const QDate& today);
};
