/*
 * Returns fixed colours built from constants on every call, the first six from plain channel
 * values and the rest through Color::hex. Nothing is cached or read from a palette, so the order
 * of calls does not matter.
 */
#include "KSColors.h"

#include "Color.h"

QColor KSColors::ksAccent()
{
    return QColor(155, 142, 196);
}
QColor KSColors::ksText()
{
    return QColor(17, 17, 17);
}
QColor KSColors::ksMuted()
{
    // 0.4 of the 8-bit range is 102 (0.4 x 255), a neutral grey.
    return QColor::fromRgbF(0.4f, 0.4f, 0.4f);
}
QColor KSColors::ksBorder()
{
    return QColor(240, 240, 242);
}
QColor KSColors::ksBackground()
{
    return QColor(255, 255, 255);
}
QColor KSColors::ksSidebar()
{
    return QColor(247, 247, 248);
}
QColor KSColors::ksBrand()
{
    // 0x7B6CC4 splits into red 123, green 108 and blue 196.
    return Color::hex(0x7B6CC4);
}
QColor KSColors::ksBrandStrong()
{
    return Color::hex(0x6A5BB5);
}
QColor KSColors::ksBrandSoft()
{
    return Color::hex(0xEFEAFB);
}
QColor KSColors::ksBannerFrom()
{
    return Color::hex(0xA796D4);
}
QColor KSColors::ksBannerTo()
{
    return Color::hex(0x9381C6);
}
QColor KSColors::ksGreen()
{
    return Color::hex(0x34C759);
}
QColor KSColors::ksGreenSoft()
{
    return Color::hex(0xE6F7EC);
}
QColor KSColors::ksFrame()
{
    return Color::hex(0xF4F3F6);
}
QColor KSColors::ksFrame2()
{
    return Color::hex(0xEFEEF2);
}
QColor KSColors::ksCard()
{
    // Equal to ksBackground(), but a change to one does not reach the other.
    return Color::hex(0xFFFFFF);
}
QColor KSColors::ksInk()
{
    return Color::hex(0x1D1D20);
}
QColor KSColors::ksInk2()
{
    return Color::hex(0x5D5D66);
}
QColor KSColors::ksInk3()
{
    return Color::hex(0x8E8E98);
}
QColor KSColors::ksLabel()
{
    return Color::hex(0x9A99A3);
}
QColor KSColors::ksLine()
{
    return Color::hex(0xECEAF0);
}
QColor KSColors::ksLine2()
{
    return Color::hex(0xE4E2E9);
}
