#pragma once

#include "Platform/TerminalMultiplexer.h"

#include <QHash>
#include <QStringList>

// A multiplexer of the panes it is told, recording what reached each ("%1 paste <text>",
// "%1 return"); a pane may be closed once its text is pasted.
class FakeTerminalMultiplexer : public TerminalMultiplexer
{
public:
    // Each pane's process, by the pane's id.
    QHash<QString, qint64> panes;
    QStringList events;
    // The pane closes after the paste, before the Return.
    bool closeAfterPaste = false;

    QCoro::Task<std::optional<qint64>> paneProcess(Pane pane) override
    {
        co_return panes.contains(pane.pane) ? std::optional(panes.value(pane.pane)) : std::nullopt;
    }
    QCoro::Task<bool> paste(Pane pane, QString text) override
    {
        if (!panes.contains(pane.pane)) {
            co_return false;
        }
        events.append(pane.pane + QStringLiteral(" paste ") + text);
        if (closeAfterPaste) {
            panes.remove(pane.pane);
        }
        co_return true;
    }
    QCoro::Task<bool> pressReturn(Pane pane) override
    {
        if (!panes.contains(pane.pane)) {
            co_return false;
        }
        events.append(pane.pane + QStringLiteral(" return"));
        co_return true;
    }
};
