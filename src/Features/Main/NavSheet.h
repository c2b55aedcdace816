#pragma once

// The sheets that open over the main window.
enum class NavSheet
{
    settings,
    account,
};
