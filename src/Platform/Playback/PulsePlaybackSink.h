#pragma once

#include "Platform/Pulse/PulseConnection.h"

#include <QtGlobal>

#include <atomic>
#include <functional>
#include <memory>

struct pa_stream;

// The parts player's audio output: a PulseAudio playback stream on the default sink in
// the playback format, holding half a second. The server asks for more only once half of it has
// played, so the player wakes four times a second, not at every period of the sink; `onWanted`
// is then called (on PulseAudio's thread, so it must only hand the work over), and also when the
// stream has run dry or failed. All other calls come from one thread, the player's.
class PulsePlaybackSink
{
public:
    explicit PulsePlaybackSink(std::function<void()> onWanted);
    ~PulsePlaybackSink();

    PulsePlaybackSink(const PulsePlaybackSink&) = delete;
    PulsePlaybackSink& operator=(const PulsePlaybackSink&) = delete;

    // Opens a new stream (connecting to the server the first time); false if it could not.
    bool start();
    void stop();
    // A paused stream keeps what it holds and plays nothing.
    void setPaused(bool paused);

    // Bytes the stream takes now, and what it holds when full.
    qint64 bytesFree() const;
    qint64 bufferSize() const { return m_bufferBytes; }
    qint64 write(const char* data, qint64 bytes);
    // Microseconds of the stream heard so far (what the sink has played of it).
    qint64 processedUSecs() const;
    // Whether everything written was played out (the stream ran dry) since the last write.
    bool isIdle() const { return m_ranDry.load(); }

private:
    class Lock;

    static void streamChanged(pa_stream* stream, void* self);
    static void wanted(pa_stream* stream, size_t bytes, void* self);
    static void underflow(pa_stream* stream, void* self);
    void notify();

    std::function<void()> m_onWanted;
    std::unique_ptr<PulseConnection> m_connection;
    pa_stream* m_stream = nullptr;
    qint64 m_bufferBytes = 0;
    std::atomic<bool> m_ranDry{false};
};
