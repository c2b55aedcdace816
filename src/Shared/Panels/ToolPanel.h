#pragma once

#include <QWidget>

class OverlayWindowHints;

// A floating tool window with the window manager's title bar: above other windows and on every
// workspace, closable and resizable but not minimisable, shown without taking the focus from the
// application in front. Closing it only hides it; it keeps its frame for the next showing.
class ToolPanel : public QWidget
{
    Q_OBJECT

public:
    // The hints put the window on every workspace at each showing; without them (tests) it stays on
    // the current one. The hints must outlive the panel.
    explicit ToolPanel(const OverlayWindowHints* hints = nullptr, QWidget* parent = nullptr);

    // Shows the panel in front of other windows without activating it.
    void showInFront();

private:
    const OverlayWindowHints* m_hints;
};
