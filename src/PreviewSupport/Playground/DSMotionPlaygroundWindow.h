#pragma once

// The motion playground: one window with the design system's animated controls (counters, hover
// lift, pulse, hover reveal) running live. The window is made on first use and kept; every
// show() brings it to the front. Its object name is `identifier`, so the rest of the application
// can tell it from its own windows. Main thread only.
class DSMotionPlaygroundWindow
{
public:
    static constexpr auto identifier = "ds-motion-playground";

    DSMotionPlaygroundWindow() = delete;

    static void show();
};
