#pragma once

// The tabs of the main window.
enum class NavTab
{
    home,
    usage,
    style,
    secretary,
    support,
};
