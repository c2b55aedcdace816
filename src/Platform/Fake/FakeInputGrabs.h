#pragma once

#include "Platform/InputGrabs.h"

#include <functional>

// Answers the holders it is told, and calls `asked` with "keyboard" or "pointer" at each question,
// before it answers (a test records the order of the checks, or takes the grab there).
class FakeInputGrabs : public InputGrabs
{
public:
    Holder keyboardHolder = Holder::Nobody;
    Holder pointerHolder = Holder::Nobody;
    std::function<void(const char* grab)> asked;
    int keyboardAsks = 0;
    int pointerAsks = 0;

    Holder keyboard() override
    {
        ++keyboardAsks;
        if (asked) {
            asked("keyboard");
        }
        return keyboardHolder;
    }
    Holder pointer() override
    {
        ++pointerAsks;
        if (asked) {
            asked("pointer");
        }
        return pointerHolder;
    }
};
