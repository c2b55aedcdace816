#pragma once

class QWidget;

// For timing the start as a whole process (scripts/bench-start): with KESTRO_EXIT_ON_FIRST_WINDOW=1
// in the environment the application quits as soon as the given window is exposed on screen.
// Without the variable this does nothing.
void exitOnceExposedIfAsked(QWidget& window);
