#pragma once

#include <QStringList>

// Terminal emulators, recognised by their X11 window class. They read Ctrl+C as an interrupt and
// Ctrl+V as a control character, so the keyboard shortcuts meant for text fields must not reach
// them as they are.
class TerminalWindowClass
{
public:
    // `windowClass` holds the two WM_CLASS strings (instance name and class name), either of which
    // may identify the terminal.
    static bool matches(const QStringList& windowClass);
    // Code editors with a terminal built into their window (VS Code and its relatives, JetBrains
    // IDEs, Zed): whether the terminal or the editor has the focus cannot be told from outside.
    static bool hostsTerminal(const QStringList& windowClass);
};
