#pragma once

// The tabs of the settings sheet, in the order of its tab row. The agent tab is listed only when
// the sheet is given one.
enum class SettingsTab
{
    general,
    kes,
    permissions,
    updates,
};
