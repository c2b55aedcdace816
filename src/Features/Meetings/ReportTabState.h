#pragma once

#include "Models/Meetings/Meeting.h"

// What the report tab shows besides the report's own blocks, from the meeting's flags alone.
struct ReportTabState
{
    enum class Action
    {
        // No report: the progress row "Собираем протокол…".
        generating,
        // No report: the "Создать протокол" button (enabled or not).
        create,
        // A report: the rebuild banner above it.
        banner,
        // A report: the "Пересобрать протокол" button below it.
        rebuildButton,
        // A report of a shared meeting: neither.
        none
    };

    Action action = Action::none;
    // Whether the create or the rebuild button can be pressed.
    bool buttonEnabled = false;
    // No report, not generating, still transcribing: the row under the create button.
    bool transcribingRow = false;

    static ReportTabState of(const Meeting& meeting);
};
