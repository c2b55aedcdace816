#pragma once

#include "Platform/MicrophoneProbe.h"

// Answers the status the test sets and counts how often it was asked.
class FakeMicrophoneProbe : public MicrophoneProbe
{
public:
    Status status;
    int probes = 0;

    Status probe() override
    {
        ++probes;
        return status;
    }
};
