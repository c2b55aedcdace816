/*
 * Returns the fixed colours and fonts of this look, made anew on each call. Colours come opaque
 * from Color::hex; fonts come from KSFont::ksSystem and so follow whichever interface family was
 * chosen.
 */
#include "Shared/OnboardingKit/Onb.h"

#include "Shared/Extensions/Color.h"
#include "Shared/Extensions/KSFont.h"

QColor Onb::text()
{
    return Color::hex(0x111111);
}

QColor Onb::muted()
{
    return Color::hex(0x6B6B72);
}

QColor Onb::faint()
{
    return Color::hex(0x9A9AA0);
}

QColor Onb::accent()
{
    return Color::hex(0x7C70C0);
}

QColor Onb::lavender()
{
    return Color::hex(0x9C90C4);
}

QColor Onb::link()
{
    return Color::hex(0x635AA6);
}

QColor Onb::disabled()
{
    return Color::hex(0xB9B9BD);
}

QColor Onb::pill()
{
    return Color::hex(0xEFEFEF);
}

QColor Onb::pillBorder()
{
    return Color::hex(0xE2E2E2);
}

QColor Onb::phrase()
{
    return Color::hex(0xF4F3FA);
}

QFont Onb::headline(double size)
{
    return KSFont::ksSystem(size, QFont::Medium);
}

QFont Onb::display()
{
    // At 96 DPI this becomes 51 pt (68 x 0.75).
    return KSFont::ksSystem(68, QFont::DemiBold);
}
