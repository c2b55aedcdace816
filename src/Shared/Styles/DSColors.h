#pragma once

#include <QColor>
#include <QLinearGradient>
#include <QList>

// The design system's palette. One appearance only: no token follows the desktop's dark mode,
// contrast setting or accent colour. `dsLineBase` and `dsShadowBase` are bases to which every
// use applies its own opacity; `dsBackdrop` is the only translucent token.
class DSColors
{
public:
    // Window and surfaces
    static QColor dsWindow();
    static QColor dsSidebar();
    static QColor dsSurface();
    static QColor dsSurfaceSubtle();
    // Ink and text greys, darkest to lightest
    static QColor dsInk();
    static QColor dsText();
    static QColor dsTextSoft();
    static QColor dsLead();
    static QColor dsMuted();
    static QColor dsIcon();
    static QColor dsSecondary();
    static QColor dsLabel();
    static QColor dsTertiary();
    static QColor dsQuaternary();
    // Brand
    static QColor dsBrand();
    static QColor dsBrandDeep();
    static QColor dsBrandEdge();
    static QColor dsBrandSoft();
    static QColor dsBrandTint();
    // Fills, tracks and control backgrounds
    static QColor dsFill();
    static QColor dsFillNeutral();
    static QColor dsTagFill();
    static QColor dsTrack();
    static QColor dsToggleOff();
    static QColor dsRailOff();
    static QColor dsBar();
    static QColor dsBarMuted();
    static QColor dsSegmentTrack();
    static QColor dsCloseFill();
    static QColor dsCloseFillHover();
    // Sheets
    static QColor dsSheet();
    static QColor dsBackdrop();
    static QColor dsSheetShadow();
    // Primary action
    static QColor dsPrimary();
    static QColor dsPrimaryHover();
    // Status
    static QColor dsWarningSoft();
    static QColor dsWarning();
    static QColor dsWarningRail();
    static QColor dsSuccessSoft();
    static QColor dsSuccess();
    static QColor dsDangerSoft();
    static QColor dsDanger();
    static QColor dsRecording();
    // Line and shadow bases
    static QColor dsLineBase();
    static QColor dsShadowBase();

    // Five activity levels, lightest first; level 4 is `dsBrand`. Callers clamp the level.
    static QList<QColor> dsHeatmap();
    // Top-to-bottom content background in object coordinates, so it scales with the area.
    static QLinearGradient dsContent();
};
