#pragma once

#include <QByteArray>
#include <QProcess>
#include <QStringList>

class KestroSandbox;

// One kestro executable running in a sandbox. Its output (stdout and stderr together) is kept for
// failure messages. Destruction ends the process if it still runs: SIGTERM first, SIGKILL when it
// has not exited in time.
class KestroProcess
{
public:
    explicit KestroProcess(const KestroSandbox& sandbox);
    ~KestroProcess();
    KestroProcess(const KestroProcess&) = delete;
    KestroProcess& operator=(const KestroProcess&) = delete;

    bool start(const QStringList& arguments = {});
    qint64 pid() const { return m_process.processId(); }
    bool isRunning() const { return m_process.state() == QProcess::Running; }
    QByteArray output() const { return m_output; }

private:
    QProcess m_process;
    QByteArray m_output;
};
