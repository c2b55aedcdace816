#pragma once

#include "Platform/SpeechOutput.h"

#include <QByteArray>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

struct pa_context;
struct pa_mainloop;
struct pa_stream;

// The server voice through PulseAudio: a playback stream "Kes" (or the name given) on the default sink, run
// by the output's own thread ("kestro.speech-o") on a PulseAudio main loop of its own. A chunk counts as
// heard once the server says it has: the stream's read position less what the sink still holds
// (its latency), and once the stream has run dry, the silence handed to the sink since then
// covering that latency. The position is asked for anew every 20 ms while a chunk waits, so a
// report never rests on a stale estimate.
//
// Nothing of it runs while it is silent: the thread, its connection and the stream come with the
// first chunk and go once stop() has cut the sound off, or a second and a half after the last chunk
// was heard. The stream is written only as far as the server asks (a tenth of a second ahead of the
// sink); the rest of a speech, however long, waits here, so nothing overflows the server's queue and
// stop() is never queued behind it.
class PulseSpeechOutput : public SpeechOutput
{
public:
    static constexpr int kIdleCloseMs = 1500;
    static constexpr int kPositionPollMs = 20;

    // `streamName` is what the desktop's sound settings show for the stream.
    explicit PulseSpeechOutput(QByteArray streamName = "Kes");
    ~PulseSpeechOutput() override;

    PulseSpeechOutput(const PulseSpeechOutput&) = delete;
    PulseSpeechOutput& operator=(const PulseSpeechOutput&) = delete;

    // Called on the output's thread each time a chunk has been written to the stream (for
    // measurements). Set before the first play().
    void setOnWritten(std::function<void()> callback) { m_onWritten = std::move(callback); }

    void setSampleRate(double sampleRate) override;
    void play(QByteArray chunk, PlayedCallback onPlayed) override;
    void stop() override;

    // Whether the output's thread runs now (for tests: a silent output holds nothing).
    bool isRunning() const;

private:
    struct Job
    {
        enum class Kind
        {
            SampleRate,
            Play,
            Stop
        };
        Kind kind = Kind::Play;
        double sampleRate = 0;
        QByteArray chunk;
        PlayedCallback onPlayed;
    };
    struct Pending
    {
        // The stream's write position (in bytes) just after the chunk.
        qint64 endIndex = 0;
        PlayedCallback onPlayed;
    };
    class Session;

    void post(Job job);
    void run(pa_mainloop* loop);

    mutable std::mutex m_mutex;
    std::deque<Job> m_jobs;
    bool m_running = false;
    bool m_quit = false;
    pa_mainloop* m_loop = nullptr;
    std::thread m_thread;
    int m_sampleRate = int(kDefaultSampleRate);
    std::function<void()> m_onWritten;
    QByteArray m_streamName;
};
