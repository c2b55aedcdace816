#pragma once

#include <chrono>
#include <functional>

class QWidget;

// Runs `then` once, on the event loop, as soon as the window (already shown) is exposed on screen,
// or once `ceiling` has passed without an expose: a window mapped on another workspace, or kept
// minimised or unmapped by the window manager, is exposed only when the user looks at it.
void onceExposed(QWidget& window, std::chrono::milliseconds ceiling, std::function<void()> then);

// For timing the start as a whole process (scripts/bench-start): with KESTRO_EXIT_ON_FIRST_WINDOW=1
// in the environment the application quits as soon as the given window is exposed on screen, before
// any of the work that waits for the first window (onceExposed()) starts. Without the variable this
// does nothing.
void exitOnceExposedIfAsked(QWidget& window);
// Whether KESTRO_EXIT_ON_FIRST_WINDOW=1 asks for that exit. The timing ends at the window, so the
// process then ends without taking its objects down (main() calls std::_Exit): what the teardown
// costs is not part of the start.
bool exitOnFirstWindowAsked();
