#pragma once

#include "Platform/ChildProcess.h"

#include <QList>
#include <QPointer>

// A child driven by hand: the test says what it prints and how it ends, and reads what it was
// written and whether it was stopped. Nothing runs.
class FakeChildProcess : public ChildProcess
{
    Q_OBJECT

public:
    explicit FakeChildProcess(ChildProcessLaunch launch) : m_launch(std::move(launch)) {}

    const ChildProcessLaunch& launch() const { return m_launch; }
    QByteArray written() const { return m_written; }
    bool inputClosed() const { return m_inputClosed; }
    int stopRequests() const { return m_stopRequests; }
    int interruptRequests() const { return m_interruptRequests; }

    // Emits the lines and then the end, as a real child would.
    void printLine(ChildStream stream, const QByteArray& line, bool cut = false);
    void end(const ChildExit& exit);

    qint64 processId() const override { return m_running ? 4242 : 0; }
    bool isRunning() const override { return m_running; }
    void write(const QByteArray& data) override;
    void closeInput() override { m_inputClosed = true; }
    void stop() override { ++m_stopRequests; }
    void interrupt() override { ++m_interruptRequests; }

private:
    ChildProcessLaunch m_launch;
    QByteArray m_written;
    bool m_inputClosed = false;
    bool m_running = true;
    int m_stopRequests = 0;
    int m_interruptRequests = 0;
};

// Hands out FakeChildProcess children and keeps a pointer to each (null once its owner dropped it).
class FakeChildProcessLauncher : public ChildProcessLauncher
{
public:
    std::unique_ptr<ChildProcess> start(const ChildProcessLaunch& launch) override;

    const QList<QPointer<FakeChildProcess>>& children() const { return m_children; }
    FakeChildProcess* last() const { return m_children.isEmpty() ? nullptr : m_children.last().data(); }

private:
    QList<QPointer<FakeChildProcess>> m_children;
};
