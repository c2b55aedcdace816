#pragma once

#include <optional>

struct _XDisplay;

// A notification area as the desktop's panel runs one (the system tray protocol), on the display of
// $DISPLAY: it owns the screen's tray selection, announces itself with a MANAGER message on the root
// window, and takes the dock requests icons send it.
class X11TrayHost
{
public:
    X11TrayHost();
    ~X11TrayHost();
    X11TrayHost(const X11TrayHost&) = delete;
    X11TrayHost& operator=(const X11TrayHost&) = delete;

    bool isValid() const { return m_display != nullptr; }

    void start();

    // The window of the first icon that asked to dock, once one has.
    std::optional<unsigned long> dockedIcon();

private:
    _XDisplay* m_display;
    unsigned long m_window = 0;
    unsigned long m_selection = 0;
    unsigned long m_opcode = 0;
    std::optional<unsigned long> m_docked;
};
