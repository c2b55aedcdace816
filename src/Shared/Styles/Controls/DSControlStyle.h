#pragma once

#include <QString>

class QMenu;
class QWidget;

// The look of the toolkit's own parts that the design system does not draw itself, for the whole
// application: scroll bars are a thin rounded handle on no track, without arrow buttons; menus
// have the surface colour, a hairline border, roomy items and a rounded brand-tinted highlight
// instead of the toolkit's blue one, and scroll within their bounded height.
class DSControlStyle
{
public:
    // The tallest a list of choices grows before it scrolls.
    static constexpr int kMenuMaxHeight = 360;
    static constexpr int kScrollBarExtent = 10;

    static QString styleSheet();
    // Adds the style sheet to the application's own (once, which it logs). Every widget then goes
    // through Qt's style sheet style, which costs the widgets of a window their first picture.
    static void install();
    // A menu that keeps many entries within kMenuMaxHeight, scrolling beyond that, and opens
    // below its button as a short one does.
    static QMenu* boundedMenu(QWidget* parent);
};
