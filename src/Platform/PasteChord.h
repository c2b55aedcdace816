#pragma once

#include <QStringList>

// The key chord that pastes in a given application: Ctrl+V, or Ctrl+Shift+V in terminal
// emulators (where Ctrl+V is a control character), recognised by their X11 window class.
class PasteChord
{
public:
    // `windowClass` holds the two WM_CLASS strings (instance name and class name), either of which
    // may identify the terminal.
    static bool needsShift(const QStringList& windowClass);
};
