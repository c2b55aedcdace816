#pragma once

// What kind of build this is. Development builds (the "dev" and "ci" presets, built without
// NDEBUG) offer a few developer tools that release builds leave out.
struct BuildKind
{
#ifdef NDEBUG
    static constexpr bool development = false;
#else
    static constexpr bool development = true;
#endif
};
