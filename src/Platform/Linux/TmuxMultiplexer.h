#pragma once

#include "Platform/TerminalMultiplexer.h"

#include <QProcessEnvironment>

class ChildProcessLauncher;

// tmux, run through the process layer with the server's socket named (-S) and the pane as the
// target of every command. The text is loaded into a buffer of its own through tmux's standard
// input (never on a command line, which other users may read) and pasted from there.
class TmuxMultiplexer : public TerminalMultiplexer
{
public:
    TmuxMultiplexer(ChildProcessLauncher& processes, QProcessEnvironment environment);

    QCoro::Task<std::optional<PaneState>> paneState(Pane pane) override;
    QCoro::Task<bool> paste(Pane pane, QString text) override;
    QCoro::Task<bool> pressReturn(Pane pane) override;

private:
    QCoro::Task<std::optional<QByteArray>> tmux(Pane pane, QStringList arguments,
                                                std::optional<QByteArray> input = std::nullopt);

    ChildProcessLauncher& m_processes;
    QProcessEnvironment m_environment;
};
