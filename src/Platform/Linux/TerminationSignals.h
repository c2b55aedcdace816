#pragma once

#include <QObject>

#include <memory>
#include <vector>

class QSocketNotifier;

// SIGINT (Control+C in the terminal the application was started from), SIGTERM and SIGHUP,
// delivered as a Qt signal on the thread that made this object: the handler only writes the
// signal's number into a pipe, which a QSocketNotifier reads, so the application can quit through
// its ordinary path (QApplication::quit: windows closed, settings and history written, the X
// connection closed in order) instead of dying in the middle of its work. Once a signal is
// received the default actions come back (a second Control+C ends a quit that hangs), and when the
// object is destroyed. A hangup ignored from the start (nohup) stays ignored. One object at a
// time; programs started later get the default actions back when they exec.
class TerminationSignals : public QObject
{
    Q_OBJECT

public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

signals:
    void received(int signalNumber);

private:
    void readPending();
    void restoreDefaults();

    int m_readEnd = -1;
    int m_writeEnd = -1;
    std::vector<int> m_handled;
    std::unique_ptr<QSocketNotifier> m_notifier;
};
