#pragma once

class QWidget;

// The design playground window ("Стенд дизайна"): the design system's motion and controls on
// sample pages (DSPlayground). It is made on the first show() and kept for the rest of the
// process: closing only hides it, with its page and state, and every later show() brings that
// same window to the front. Its object name is `identifier`, so the rest of the application can
// tell it from its own windows. Main thread only.
class DSMotionPlaygroundWindow
{
public:
    static constexpr auto identifier = "ds-motion-playground";

    DSMotionPlaygroundWindow() = delete;

    static void show();
    // The window, once show() has made it.
    static QWidget* window();
};
