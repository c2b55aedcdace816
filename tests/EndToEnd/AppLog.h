#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

// The application's log files of a sandbox. Each line reads
// "<UTC time> <pid> <level letter> <category>: <message>". text() reads the files afresh; the
// messages are taken from the lines added since the last call (whole lines only), so a test that
// asks many times a second while the log grows does not split the whole log every time.
class AppLog
{
public:
    explicit AppLog(QString folder) : m_folder(std::move(folder)) {}

    QString text() const;
    // The messages (the text after "<category>: ") of one process in one category, in order.
    QStringList messages(qint64 pid, const QString& category) const;
    bool contains(qint64 pid, const QString& category, const QString& fragment) const;

private:
    struct Line
    {
        qint64 pid = 0;
        QString category;
        QString message;
    };

    void readNewLines() const;
    void take(const QByteArray& line) const;

    QString m_folder;
    // Per file, the bytes of whole lines taken so far; a file that shrank is read again from the
    // start, with every line taken before.
    mutable QHash<QString, qint64> m_taken;
    mutable QList<Line> m_lines;
};
