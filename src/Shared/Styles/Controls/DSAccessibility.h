#pragma once

// Makes the design system's custom widgets visible to screen readers (and to tests through
// AT-SPI) with their role, their visible text as name and, for the switch, its value.
// Installed once, before the first control is shown; calling it again does nothing.
class QString;
class QWidget;

class DSAccessibility
{
public:
    static void install();
    // Gives the widget the name of the text it now shows and tells the accessibility bridge, so a
    // screen reader hears what is shown; an unchanged name is not announced again.
    static void rename(QWidget& widget, const QString& name);
};
