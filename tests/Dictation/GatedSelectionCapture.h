#pragma once

#include "AsyncGate.h"
#include "Services/Dictation/SelectedTextCapturing.h"

// Returns the scripted selection once its gate lets it.
class GatedSelectionCapture : public SelectedTextCapturing
{
public:
    QCoro::Task<std::optional<QString>> capture() override
    {
        const std::optional<QString> value = selection;
        co_await gate.pass();
        co_return value;
    }

    AsyncGate gate;
    std::optional<QString> selection;
};
