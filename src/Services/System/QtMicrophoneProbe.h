#pragma once

#include "Platform/MicrophoneProbe.h"

// Looks for the default audio input through Qt Multimedia (PulseAudio or PipeWire underneath) and
// opens it for a moment with its preferred format.
class QtMicrophoneProbe : public MicrophoneProbe
{
public:
    Status probe() override;
};
