#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTest>

// Another program's override-redirect window that holds the keyboard's and the pointer's grab
// (kestro-test-grabber, tests/support/grabber), and what reached it: "key <keysym>" and
// "button <number>" lines. Ended at the latest when it goes.
class GrabbingWindow
{
public:
    explicit GrabbingWindow(QString program) : m_program(std::move(program)) {}
    ~GrabbingWindow() { end(); }
    GrabbingWindow(const GrabbingWindow&) = delete;
    GrabbingWindow& operator=(const GrabbingWindow&) = delete;

    // Starts it; true once it holds both grabs.
    bool start(int ceilingMs)
    {
        m_seen.clear();
        m_process.start(m_program, {});
        if (!m_process.waitForStarted() ||
            !QTest::qWaitFor(
                [&] { return m_process.canReadLine() || m_process.state() != QProcess::Running; },
                ceilingMs)) {
            return false;
        }
        return m_process.readLine() == QByteArray("grabbed\n");
    }

    // Ends it, letting go of its grabs, and answers what reached it meanwhile.
    QByteArray end()
    {
        if (m_process.state() == QProcess::NotRunning) {
            return m_seen;
        }
        // Events already on their way to it are read before it ends.
        QTest::qWait(100);
        m_process.closeWriteChannel();
        m_process.waitForFinished();
        m_seen += m_process.readAllStandardOutput();
        return m_seen;
    }

private:
    QString m_program;
    QProcess m_process;
    QByteArray m_seen;
};
