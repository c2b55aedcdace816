#include "KestroProcess.h"

#include "BuildTreePath.h"
#include "KestroSandbox.h"

namespace {

constexpr int kStartCeilingMs = 10000;
constexpr int kExitCeilingMs = 10000;

} // namespace

KestroProcess::KestroProcess(const KestroSandbox& sandbox)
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
    if (!m_process.waitForFinished(kExitCeilingMs)) {
        m_process.kill();
        m_process.waitForFinished(kExitCeilingMs);
    }
}

bool KestroProcess::start(const QStringList& arguments)
{
    m_process.start(buildTreePath(KESTRO_EXECUTABLE), arguments);
    return m_process.waitForStarted(kStartCeilingMs);
}
