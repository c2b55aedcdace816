#pragma once

#include "Platform/MicrophoneProbe.h"

#include <QString>

#include <mutex>

// Looks for the PulseAudio server's default source and opens a recording on it for a moment, in
// the source's own format, on a connection of the probe's own (a dictation's recording is never
// touched); the connection ends with the probe. Why a probe failed is logged once for each new
// reason (the permission views probe every few seconds), and again when the microphone is back.
// Probes may run on several threads.
class PulseMicrophoneProbe : public MicrophoneProbe
{
public:
    Status probe() override;

private:
    void noteOutcome(const QString& failure);

    std::mutex m_mutex;
    QString m_lastFailure;
};
