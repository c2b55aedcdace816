#pragma once

#include "Platform/MicrophoneProbe.h"

// A microphone for previews that is there or not, as the preview sets it.
class PreviewMicrophoneProbe : public MicrophoneProbe
{
public:
    Status status{true, true};

    Status probe() override { return status; }
};
