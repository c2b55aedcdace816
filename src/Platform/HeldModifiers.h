#pragma once

// What a typing road knows of the modifier keys the user still holds down, which would reach the
// focused application together with the keys it sends (the Control and Alt of a push-to-talk
// combination turning Ctrl+V into Ctrl+Alt+V). None where the road lets go of them itself or its
// keyboard keeps a state of its own; Held while the user holds one where the road cannot let go
// of it (a release from a keyboard that never pressed the key is dropped); Unknown where the road
// cannot let go of them and the session does not show the application the user's keys.
enum class HeldModifiers
{
    None,
    Held,
    Unknown
};
