#pragma once

// A symmetric insertion/removal transition: the hidden state is transparent, moved down by
// `offsetY` and scaled by `scale` about the centre. The caller's animation times it.
struct DSTransition
{
    double offsetY = 0;
    double scale = 1;

    static DSTransition dsSheet() { return {18, 0.97}; }
    static DSTransition dsMenu() { return dsSheet(); }
};
