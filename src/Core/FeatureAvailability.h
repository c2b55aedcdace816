#pragma once

// Build-time switches of three product areas.
struct FeatureAvailability
{
    static constexpr bool secretary = true;
    static constexpr bool dictionary = true;
    static constexpr bool appStyles = true;
};
