#pragma once

#include <QString>

// What the graphical session allows this application to do with other applications.
struct SessionCapabilities
{
    enum class SessionType
    {
        X11,
        Wayland,
        Unknown,
    };

    SessionType sessionType = SessionType::Unknown;
    // An X server is reachable ($DISPLAY); under Wayland this is XWayland.
    bool x11Display = false;
    // The XTEST extension: synthetic key strokes (the paste keystroke).
    bool xTest = false;
    // XInput 2 raw events: observing keys in every application.
    bool xInput2 = false;

    bool canSynthesizeInput() const { return x11Display && xTest; }
    bool canObserveKeys() const { return x11Display && xInput2; }
    // On Wayland the X server sees only XWayland clients, so neither holds for native windows.
    bool coversWholeDesktop() const { return sessionType == SessionType::X11; }
};
