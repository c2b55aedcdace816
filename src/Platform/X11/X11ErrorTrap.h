#pragma once

// Xlib reports protocol errors (a window that vanished between two requests) through a process-wide
// handler whose default ends the process. install() replaces it once with one that records the
// error; a trap counts the errors of one display between its creation and failed().
class X11ErrorTrap
{
public:
    static void install();

    explicit X11ErrorTrap(void* display);
    bool failed() const;

private:
    void* m_display;
    unsigned long m_firstSerial;
};
