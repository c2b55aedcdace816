#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QString>
#include <QVariantMap>

#include <functional>

// A day-by-day record of the local agents' work in a private folder (0700): every output line of
// an agent exactly as received, and notes of the application's own events around it (JSON objects
// with "kes", the event, and "at", the time in UTC). One file "yyyy-MM-dd.jsonl" (0600) per local
// day; making a journal removes the day files last written more than seven days ago. Nothing here
// reports a failure: the journal never stops its owner. Main thread only.
class ClaudeJournal
{
public:
    using Clock = std::function<QDateTime()>;

    static constexpr qint64 kKeepSeconds = 7 * 86400;

    explicit ClaudeJournal(
        QString dir, Clock clock = [] { return QDateTime::currentDateTime(); });

    void raw(const QByteArray& line);
    void note(const QString& event, const QVariantMap& fields = {});

    const QString& dir() const { return m_dir; }
    // The journal folder inside the agents' work folder.
    static QString defaultDir();

private:
    void prune();
    void write(const QByteArray& record);

    QString m_dir;
    Clock m_clock;
    QFile m_file;
    QString m_day;
};
