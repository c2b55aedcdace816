#pragma once

#include "Platform/MicrophoneProbe.h"

// Looks for the PulseAudio server's default source and opens a recording on it for a moment, in
// the source's own format, on a connection of the probe's own (a dictation's recording is never
// touched); the connection ends with the probe.
class PulseMicrophoneProbe : public MicrophoneProbe
{
public:
    Status probe() override;
};
