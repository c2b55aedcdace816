#pragma once

#include <QFont>

// The KS font set and the one constructor behind it and behind the design system's type
// scale. Sizes are in points of the interface, which map to logical pixels: a 13 pt font is
// as tall on screen as 13 logical pixels, whatever the desktop's font DPI.
class KSFont
{
public:
    enum class Design
    {
        Default,
        Monospaced
    };

    static QFont ksSystem(double size, QFont::Weight weight = QFont::Normal, Design design = Design::Default);

    // Makes the interface family the application's default font, at the desktop's size, so that
    // text outside the type scale (menus, tooltips, plain inputs) matches it. Call once, after
    // the application object exists.
    static void install();

    // The interface family: Inter, the narrow face the design's sizes assume, when it is
    // installed with every weight the design uses (regular, medium, semibold, bold); else the
    // desktop's font.
    static QString uiFamily();
    // The family for figures that count up and must not jitter: the interface family when its
    // digits share one advance, else the first installed family known to have tabular digits.
    static QString figureFamily();
    static bool hasTabularDigits(const QFont& font);
    static bool interfaceFamilyInstalled();

    static QFont ksCaption();
    static QFont ksCaptionStrong();
    static QFont ksBody();
    static QFont ksBodyMedium();
    static QFont ksBodyStrong();
    static QFont ksCallout();
    static QFont ksCalloutStrong();
    static QFont ksCode();
    static QFont ksSubtitle();
    static QFont ksHeadline();
    static QFont ksTitle();
    static QFont ksScreenTitle();
    static QFont ksDisplay();
    static QFont ksHero();
};
