#pragma once

#include "Platform/AudioSourceCatalog.h"

#include <memory>

class PulseConnection;

// The PulseAudio server's sources without the monitors of its sinks, asked over a connection of its
// own made on first use and made again once the server has dropped it. Each question waits for the
// server's answer.
class PulseAudioSourceCatalog : public AudioSourceCatalog
{
public:
    PulseAudioSourceCatalog();
    ~PulseAudioSourceCatalog() override;

    Result<QList<Source>, QString> inputSources() override;
    QByteArray defaultSourceName() override;

private:
    Result<PulseConnection*, QString> readyConnection();

    std::unique_ptr<PulseConnection> m_connection;
};
