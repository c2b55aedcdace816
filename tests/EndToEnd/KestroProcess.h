#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

class KestroSandbox;

// One kestro executable running in a sandbox: the build's, or another one (an installed copy). Its
// output (stdout and stderr together) is kept for failure messages. Destruction ends the process if
// it still runs: SIGTERM first, SIGKILL when it has not exited in time.
class KestroProcess
{
public:
    explicit KestroProcess(const KestroSandbox& sandbox, QString executable = {});
    ~KestroProcess();
    KestroProcess(const KestroProcess&) = delete;
    KestroProcess& operator=(const KestroProcess&) = delete;

    // Replaces the sandbox's environment for the next start.
    void setEnvironment(const QProcessEnvironment& environment)
    {
        m_process.setProcessEnvironment(environment);
    }
    bool start(const QStringList& arguments = {});
    qint64 pid() const { return m_process.processId(); }
    bool isRunning() const { return m_process.state() == QProcess::Running; }
    // Whether it ends by itself within `ceilingMs` with exit status 0.
    bool exitsCleanly(int ceilingMs);
    QByteArray output() const { return m_output; }

private:
    QString m_executable;
    QProcess m_process;
    QByteArray m_output;
};
