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

    // The interface family: the desktop's font when its digits share one advance (figures that
    // count up must not jitter), else the first installed family known to have tabular digits.
    static QString uiFamily();
    static bool hasTabularDigits(const QFont& font);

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
