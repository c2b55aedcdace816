#pragma once

// Depth of a surface: a hairline ring inside its outline plus up to two soft shadows.
enum class DSElevation
{
    card,
    cardHover,
    row,
    rowHover,
    pill,
    selected,
    control,
    content
};
