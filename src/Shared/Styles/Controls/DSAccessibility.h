#pragma once

// Makes the design system's custom widgets visible to screen readers (and to tests through
// AT-SPI) with their role, their visible text as name and, for the switch, its value.
// Installed once, before the first control is shown; calling it again does nothing.
class DSAccessibility
{
public:
    static void install();
};
