#pragma once

#include "Platform/AudioInputDevice.h"

#include <QByteArray>

#include <memory>

class PulseConnection;
struct pa_stream;

// A PulseAudio source, by default the default source (the desktop's chosen microphone), recorded in its own
// rate and channel count; 16-bit sources stay 16-bit, every other sample format is delivered as float.
// Buffers are delivered on the PulseAudio main loop's thread straight from the server's memory
// blocks, without copying. One connection to the server serves every question and recording; it is
// made on first use, kept across recordings and made again once the server has dropped it.
class PulseAudioInputDevice : public AudioInputDevice
{
public:
    static constexpr auto kDefaultSource = "@DEFAULT_SOURCE@";
    // The monitor of the default sink: everything the desktop plays, this application's own sounds
    // included.
    static constexpr auto kDefaultMonitor = "@DEFAULT_MONITOR@";

    // `streamName` is what the desktop's sound settings show for the recording.
    explicit PulseAudioInputDevice(QByteArray sourceName = kDefaultSource,
                                   QByteArray streamName = "Dictation");
    ~PulseAudioInputDevice() override;

    bool hasDefaultInput() override;
    // Whether the sound server answered the last open (a connection to it is kept).
    bool reachedServer() const { return m_connection != nullptr; }
    Result<AudioStreamFormat, QString> open(int framesPerBuffer) override;
    Result<void, QString> start(BufferCallback onBuffer) override;
    void stop() override;
    void setEndCallback(EndCallback onEnded) override { m_onEnded = std::move(onEnded); }

private:
    // Ends a recording stream: no more callbacks, disconnected, released. Runs with the main loop
    // locked.
    struct StreamRelease
    {
        void operator()(pa_stream* stream) const;
    };

    static void onReadable(pa_stream* stream, size_t bytes, void* userData);
    static void onStateChanged(pa_stream* stream, void* userData);
    void deliverReadableData();

    Result<AudioStreamFormat, QString> defaultSourceFormat();
    Result<PulseConnection*, QString> readyConnection();
    Result<PulseConnection*, QString> reconnect();
    void disconnectStream();

    QByteArray m_sourceName;
    QByteArray m_streamName;
    std::unique_ptr<PulseConnection> m_connection;
    std::unique_ptr<pa_stream, StreamRelease> m_stream;
    AudioStreamFormat m_format;
    int m_framesPerBuffer = 0;
    bool m_isOpen = false;
    BufferCallback m_onBuffer;
    EndCallback m_onEnded;
    bool m_streamWasReady = false;
};
