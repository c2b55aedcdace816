#pragma once

#include <QColor>

// The older KS palette used by the D2 kit, the permission rows, the highlighted text and the
// progress bar. Every colour is opaque sRGB and never follows the desktop's appearance.
class KSColors
{
public:
    static QColor ksAccent();
    static QColor ksText();
    static QColor ksMuted();
    static QColor ksBorder();
    static QColor ksBackground();
    static QColor ksSidebar();
    static QColor ksBrand();
    static QColor ksBrandStrong();
    static QColor ksBrandSoft();
    static QColor ksBannerFrom();
    static QColor ksBannerTo();
    static QColor ksGreen();
    static QColor ksGreenSoft();
    static QColor ksFrame();
    static QColor ksFrame2();
    static QColor ksCard();
    static QColor ksInk();
    static QColor ksInk2();
    static QColor ksInk3();
    static QColor ksLabel();
    static QColor ksLine();
    static QColor ksLine2();
};
