#pragma once

// The 24 text styles of the design system's type scale. A style fixes size, weight, tracking,
// extra line spacing and capitals; it carries no colour (see DSTextSpec).
enum class DSTextStyle
{
    h1,
    lead,
    sectionTitle,
    cardTitle,
    blockTitle,
    statLarge,
    statMedium,
    eyebrow,
    label,
    labelSmall,
    rowTitle,
    bodyLarge,
    body,
    meta,
    caption,
    footnote,
    badge,
    button,
    buttonSmall,
    sheetTitle,
    rowLabel,
    hint,
    control,
    controlStrong,
};
