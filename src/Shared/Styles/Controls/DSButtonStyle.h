#pragma once

#include "Shared/Styles/DSColors.h"

#include <QColor>

#include <variant>

enum class DSButtonSize
{
    large,
    compact
};

// The main action: a dark capsule with white text.
struct DSPrimaryButtonStyle
{
    DSButtonSize size = DSButtonSize::large;
};

// The other actions: a white capsule with a hairline border, brand-coloured on hover when
// `accentHover` is set.
struct DSSecondaryButtonStyle
{
    bool accentHover = false;
};

// A bare text action in `color` that turns to the text colour on hover.
struct DSTextButtonStyle
{
    QColor color = DSColors::dsSecondary();
};

using DSButtonStyle = std::variant<DSPrimaryButtonStyle, DSSecondaryButtonStyle, DSTextButtonStyle>;
