#pragma once

#include "Platform/TerminalMultiplexer.h"

#include <QHash>
#include <QSet>
#include <QStringList>

// A multiplexer of the panes it is told, recording what reached each ("%1 paste <text>",
// "%1 return"); a pane may be closed once its text is pasted.
class FakeTerminalMultiplexer : public TerminalMultiplexer
{
public:
    // Each pane's process, by the pane's id.
    QHash<QString, qint64> panes;
    // Each pane's terminal, by the pane's id; and the panes whose keys go to the window's others.
    QHash<QString, QString> terminals;
    QSet<QString> synchronized;
    QStringList events;
    // The pane closes after the paste, before the Return.
    bool closeAfterPaste = false;

    QCoro::Task<std::optional<PaneState>> paneState(Pane pane) override
    {
        if (!panes.contains(pane.pane)) {
            co_return std::nullopt;
        }
        co_return PaneState{panes.value(pane.pane), terminals.value(pane.pane),
                            synchronized.contains(pane.pane)};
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
