#pragma once

#include <QColor>
#include <QPalette>

class QObject;
class QWidget;

// The flat, light look of the application's ordinary windows: a light palette for the whole
// application and a fixed very light grey window background. Only ordinary windows get it: top-level
// windows or dialogs with a title bar that do not stay on top, whose object name does not start with
// "kestro." (the meeting recording window and the full-screen player keep their own look; overlay
// panels are tool, frameless or stay-on-top windows). The title bar stays the window manager's.
// Applying it twice gives the same result as once.
class MainWindowChrome
{
public:
    static constexpr QRgb kBackground = 0xF7F7F8;

    static bool isEligible(const QWidget* window);
    static void apply(QWidget* window);
    static void applyToAllAppWindows();
    // Re-applies the look to every window that becomes active, for as long as context lives.
    static void applyOnActivation(QObject* context);

    static QPalette lightPalette();
};
