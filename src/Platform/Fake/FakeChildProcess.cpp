/*
 * Turns a test's calls into a child's signals and collects what is written to it; after end(),
 * lines, writes and further ends are ignored.
 */
#include "Platform/Fake/FakeChildProcess.h"

void FakeChildProcess::printLine(ChildStream stream, const QByteArray& line, bool cut)
{
    if (m_running) {
        Q_EMIT lineRead(stream, line, cut);
    }
}

void FakeChildProcess::end(const ChildExit& exit)
{
    // Cleared before the signal, so a slot already sees isRunning() as false.
    if (!std::exchange(m_running, false)) {
        return;
    }
    Q_EMIT finished(exit);
}

void FakeChildProcess::write(const QByteArray& data)
{
    if (m_running && !m_inputClosed && m_launch.input == ChildChannel::Pipe) {
        m_written += data;
    }
}

std::unique_ptr<ChildProcess> FakeChildProcessLauncher::start(const ChildProcessLaunch& launch)
{
    auto child = std::make_unique<FakeChildProcess>(launch);
    m_children.append(child.get());
    return child;
}
