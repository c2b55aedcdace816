#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

// A terminal multiplexer's server (tmux), asked over its own socket about one of its panes and
// typed into that pane: the keys reach the pane whatever window, client or pane has the focus.
// Main thread.
class TerminalMultiplexer
{
public:
    struct Pane
    {
        // The server's socket, as the multiplexer tells the programs it runs.
        QString socket;
        // The pane's id ("%3").
        QString pane;

        bool operator==(const Pane&) const = default;
    };

    // What the server tells of one of its panes.
    struct PaneState
    {
        // The process the pane runs (its shell, as the server started it).
        qint64 process = 0;
        // The pane's terminal device ("/dev/pts/3").
        QString terminal;
        // Keys typed into the pane are repeated into the window's other panes (synchronize-panes).
        bool synchronized = false;

        bool operator==(const PaneState&) const = default;
    };

    virtual ~TerminalMultiplexer() = default;

    // The pane's process, terminal and synchronization; nothing when the server has no such pane.
    virtual QCoro::Task<std::optional<PaneState>> paneState(Pane pane) = 0;
    // Pastes the text into the pane as the multiplexer pastes its buffers (bracketed where the
    // pane's program asked for it); false when nothing was delivered.
    virtual QCoro::Task<bool> paste(Pane pane, QString text) = 0;
    // The Return key in the pane; false when it was not delivered.
    virtual QCoro::Task<bool> pressReturn(Pane pane) = 0;
};
