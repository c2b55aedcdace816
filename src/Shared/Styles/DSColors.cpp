/*
 * Returns the palette as values built from constants on each call, so there is no shared state, no
 * set-up and no order of calls to keep. Flat colours come from hex literals or from red, green and
 * blue components; two functions at the end return a list and a gradient instead. A few values
 * occur in more than one function as separate literals, so a change to one does not carry over to
 * the others.
 */
#include "DSColors.h"

#include "Shared/Extensions/Color.h"

QColor DSColors::dsWindow()
{
    return Color::hex(0xF4F2F6);
}
QColor DSColors::dsSidebar()
{
    return Color::hex(0xF2F0F4);
}
QColor DSColors::dsSurface()
{
    return QColor(Qt::white);
}
QColor DSColors::dsSurfaceSubtle()
{
    return Color::hex(0xFAF9FC);
}

QColor DSColors::dsInk()
{
    return Color::hex(0x1B1A20);
}
QColor DSColors::dsText()
{
    return Color::hex(0x2C2B31);
}
QColor DSColors::dsTextSoft()
{
    return Color::hex(0x3A3846);
}
QColor DSColors::dsLead()
{
    return Color::hex(0x4A4854);
}
QColor DSColors::dsMuted()
{
    return Color::hex(0x6C6A77);
}
QColor DSColors::dsIcon()
{
    return Color::hex(0x6F6C78);
}
QColor DSColors::dsSecondary()
{
    return Color::hex(0x8A8794);
}
QColor DSColors::dsLabel()
{
    return Color::hex(0x9B98A6);
}
QColor DSColors::dsTertiary()
{
    return Color::hex(0xA5A2AE);
}
QColor DSColors::dsQuaternary()
{
    return Color::hex(0xC9C6D2);
}

// The last entry of dsHeatmap() repeats this value as its own literal, so change both together to
// keep the top level equal to the brand colour.
QColor DSColors::dsBrand()
{
    return Color::hex(0x7C70C0);
}
QColor DSColors::dsBrandDeep()
{
    return Color::hex(0x635AA6);
}
QColor DSColors::dsBrandEdge()
{
    return Color::hex(0x5E53A3);
}
QColor DSColors::dsBrandSoft()
{
    return Color::hex(0xEFEDF7);
}
QColor DSColors::dsBrandTint()
{
    return Color::hex(0xF4F2FB);
}

QColor DSColors::dsFill()
{
    return Color::hex(0xF4F3F9);
}
QColor DSColors::dsFillNeutral()
{
    return Color::hex(0xF1F1F4);
}
QColor DSColors::dsTagFill()
{
    return Color::hex(0xF4F3F8);
}
QColor DSColors::dsTrack()
{
    return Color::hex(0xF1EFF7);
}
QColor DSColors::dsToggleOff()
{
    return Color::hex(0xD8D5E0);
}
QColor DSColors::dsRailOff()
{
    return Color::hex(0xE4E1EC);
}
QColor DSColors::dsBar()
{
    return Color::hex(0xD3CEE7);
}
QColor DSColors::dsBarMuted()
{
    return Color::hex(0xD9D5E6);
}
QColor DSColors::dsSegmentTrack()
{
    return Color::hex(0xF1F0F5);
}
QColor DSColors::dsCloseFill()
{
    return Color::hex(0xEDECF2);
}
QColor DSColors::dsCloseFillHover()
{
    return Color::hex(0xE4E2EB);
}

QColor DSColors::dsSheet()
{
    return Color::hex(0xF7F6FA);
}
// The opacity of 0.22 is already part of the result; applying another one on top would change how
// strongly the backdrop dims.
QColor DSColors::dsBackdrop()
{
    return Color::withOpacity(QColor(28, 24, 48), 0.22);
}
QColor DSColors::dsSheetShadow()
{
    return QColor(20, 16, 50);
}

QColor DSColors::dsPrimary()
{
    return Color::hex(0x111113);
}
QColor DSColors::dsPrimaryHover()
{
    return Color::hex(0x2A2A2E);
}

QColor DSColors::dsWarningSoft()
{
    return Color::hex(0xFBF3E6);
}
QColor DSColors::dsWarning()
{
    return Color::hex(0x9A6A26);
}
QColor DSColors::dsWarningRail()
{
    return Color::hex(0xE0A24A);
}
QColor DSColors::dsSuccessSoft()
{
    return Color::hex(0xEAF5EE);
}
QColor DSColors::dsSuccess()
{
    return Color::hex(0x3D8A5A);
}
QColor DSColors::dsDangerSoft()
{
    return Color::hex(0xFBEEEE);
}
QColor DSColors::dsDanger()
{
    return Color::hex(0x9A5B5B);
}
QColor DSColors::dsRecording()
{
    return Color::hex(0xFF5A52);
}

// Opaque as returned, because a QColor built from three components has full alpha. Painted without
// an opacity it gives a solid dark line rather than a hairline tint.
QColor DSColors::dsLineBase()
{
    return QColor(24, 20, 50);
}
QColor DSColors::dsShadowBase()
{
    return QColor(20, 18, 40);
}

// Valid indexes are 0 to 4, and nothing here checks them.
QList<QColor> DSColors::dsHeatmap()
{
    return {Color::hex(0xECEAF3), Color::hex(0xDCD8EC), Color::hex(0xBFB8DE), Color::hex(0x9C92CE),
            Color::hex(0x7C70C0)};
}

QLinearGradient DSColors::dsContent()
{
    // Both points share x = 0.5, so the colour changes only vertically.
    QLinearGradient gradient(0.5, 0.0, 0.5, 1.0);
    // In object mode 0 to 1 spans the painted shape's bounding box. In the default logical mode
    // the same points would squeeze the whole gradient into one unit of height.
    gradient.setCoordinateMode(QGradient::ObjectMode);
    gradient.setColorAt(0.0, Color::hex(0xF4F2FB));
    // In an area 1000 pixels tall this stop lies at 220 and the next at 600, so the strongest tint
    // stays near the top.
    gradient.setColorAt(0.22, Color::hex(0xFAF9FD));
    gradient.setColorAt(0.6, Color::hex(0xFDFDFE));
    gradient.setColorAt(1.0, QColor(Qt::white));
    return gradient;
}
