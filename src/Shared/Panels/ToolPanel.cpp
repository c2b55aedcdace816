/*
 * Sets up a tool window that does not activate when shown, and states its window manager hints
 * again at every showing.
 */
#include "Shared/Panels/ToolPanel.h"

#include "Platform/OverlayWindowHints.h"

#include <QWindow>

ToolPanel::ToolPanel(const OverlayWindowHints* hints, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      m_hints(hints)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
}

void ToolPanel::showInFront()
{
    // Forces the native window into being, since windowHandle() may be null before the first show
    // and the hints must be applied before the window appears.
    winId();
    if (m_hints && windowHandle()) {
        m_hints->apply(*windowHandle());
    }
    show();
    raise();
}
