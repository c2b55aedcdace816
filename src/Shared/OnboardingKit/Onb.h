#pragma once

#include <QColor>
#include <QFont>
#include <QSize>

// The onboarding screens' own light look, apart from the main window's design system: fixed
// colours (the same in light and dark desktops), the fixed window size and the headline fonts.
class Onb
{
public:
    static QColor text();
    static QColor muted();
    static QColor faint();
    static QColor accent();
    static QColor lavender();
    static QColor link();
    static QColor disabled();
    static QColor pill();
    static QColor pillBorder();
    static QColor phrase();

    static constexpr QSize windowSize{1080, 716};
    static constexpr int topBarHeight = 52;
    static constexpr int leftColumn = 580;

    // The interface font, medium weight, at `size` points.
    static QFont headline(double size = 36);
    // The interface font, semibold, at 68 points.
    static QFont display();
};
