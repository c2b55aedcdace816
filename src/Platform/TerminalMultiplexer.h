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

    virtual ~TerminalMultiplexer() = default;

    // The process the pane runs (its shell, as the server started it); nothing when the server has
    // no such pane.
    virtual QCoro::Task<std::optional<qint64>> paneProcess(Pane pane) = 0;
    // Pastes the text into the pane as the multiplexer pastes its buffers (bracketed where the
    // pane's program asked for it); false when nothing was delivered.
    virtual QCoro::Task<bool> paste(Pane pane, QString text) = 0;
    // The Return key in the pane; false when it was not delivered.
    virtual QCoro::Task<bool> pressReturn(Pane pane) = 0;
};
