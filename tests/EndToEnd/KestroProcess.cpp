/*
 * Launches one executable with the sandbox's environment and gathers what it prints through a
 * readyRead handler. A caller starts it, then waits in exitsCleanly, where the handler goes on
 * filling m_output. The destructor ends a process that is still there.
 */
#include "KestroProcess.h"

#include "BuildTreePath.h"
#include "KestroSandbox.h"

#include <QTest>

namespace {

constexpr int kLaunchCeilingMs = 10000;
constexpr int kEndCeilingMs = 10000;

} // namespace

KestroProcess::KestroProcess(const KestroSandbox& sandbox, QString executable)
    : m_executable(executable.isEmpty() ? buildTreePath(KESTRO_EXECUTABLE) : std::move(executable))
{
    m_process.setProcessEnvironment(sandbox.environment());
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    QObject::connect(&m_process, &QProcess::readyRead, [this] { m_output += m_process.readAll(); });
}

KestroProcess::~KestroProcess()
{
    if (m_process.state() == QProcess::NotRunning) {
        return;
    }
    m_process.terminate();
    // Each wait takes up to 10 seconds, so a stuck process can hold the destructor for about 20.
    if (!m_process.waitForFinished(kEndCeilingMs)) {
        m_process.kill();
        m_process.waitForFinished(kEndCeilingMs);
    }
}

bool KestroProcess::start(const QStringList& arguments)
{
    m_process.start(m_executable, arguments);
    return m_process.waitForStarted(kLaunchCeilingMs);
}

bool KestroProcess::exitsCleanly(int ceilingMs)
{
    // The event loop keeps running meanwhile: the test server the application talks to lives on it.
    const bool ended =
        QTest::qWaitFor([this] { return m_process.state() == QProcess::NotRunning; }, ceilingMs);
    // The exit code means something only after a NormalExit, so a crash fails here whatever code
    // it left.
    return ended && m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
}
