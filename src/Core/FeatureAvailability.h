#pragma once

// Build-time switches of three product areas, and whether this is a development build.
struct FeatureAvailability
{
    static constexpr bool secretary = true;
    static constexpr bool dictionary = true;
    static constexpr bool appStyles = true;
    // A development build (not configured as a release): developer hooks may be switched on.
#ifdef NDEBUG
    static constexpr bool developmentBuild = false;
#else
    static constexpr bool developmentBuild = true;
#endif
};
