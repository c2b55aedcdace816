#pragma once

#include <QString>
#include <QStringList>

#include <utility>

// The application's log files of a sandbox, read afresh on every call. Each line reads
// "<UTC time> <pid> <level letter> <category>: <message>".
class AppLog
{
public:
    explicit AppLog(QString folder) : m_folder(std::move(folder)) {}

    QString text() const;
    // The messages (the text after "<category>: ") of one process in one category, in order.
    QStringList messages(qint64 pid, const QString& category) const;
    bool contains(qint64 pid, const QString& category, const QString& fragment) const;

private:
    QString m_folder;
};
