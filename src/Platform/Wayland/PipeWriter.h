#pragma once

#include <QByteArray>
#include <QObject>

class QSocketNotifier;

// Writes bytes into a pipe another program reads, without ever blocking the thread: the descriptor
// is made non-blocking and what the pipe does not take at once is written as it drains. The
// descriptor is closed, and the writer deletes itself, once everything is written, the reader went
// away, or kCeilingMs passed. A reader that went away raises no SIGPIPE.
class PipeWriter : public QObject
{
    Q_OBJECT

public:
    static constexpr int kCeilingMs = 10000;

    // Takes the descriptor over and starts writing.
    static void start(int fd, const QByteArray& bytes, QObject* parent);
    ~PipeWriter() override;

private:
    PipeWriter(int fd, const QByteArray& bytes, QObject* parent);

    // Writes what the pipe takes; true when nothing is left to do.
    bool writeMore();
    void finish();

    int m_fd;
    QByteArray m_bytes;
    qsizetype m_written = 0;
    QSocketNotifier* m_notifier = nullptr;
};
