#pragma once

#include "Platform/SpeechAudioOutput.h"

#include <QByteArray>
#include <QString>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

struct pa_simple;

// The server voice through PulseAudio: a playback stream on the default sink ("Kes"), opened on
// the first chunk and again after a change of sample rate, fed from the output's own thread
// ("kestro.speech-output"), which also reports each chunk once the sink has played it (the
// stream's written time less its latency). The stream's buffer holds half a minute of speech, so
// writing never waits for the sound card and stop() is never queued behind it.
class PulseSpeechAudioOutput : public SpeechAudioOutput
{
public:
    PulseSpeechAudioOutput();
    ~PulseSpeechAudioOutput() override;

    // Called on the output's thread each time a chunk has been written to the stream (for
    // measurements). Set before the first play().
    void setOnWritten(std::function<void()> callback) { m_onWritten = std::move(callback); }

    void setSampleRate(double sampleRate) override;
    void play(QByteArray chunk, PlayedCallback onPlayed) override;
    void stop() override;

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
        quint64 endUsec = 0;
        PlayedCallback onPlayed;
    };

    void post(Job job);
    void run();
    void perform(Job& job);
    void write(const QByteArray& chunk, PlayedCallback onPlayed);
    bool ensureStream();
    void closeStream();
    void reportPlayed();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job> m_jobs;
    bool m_quit = false;

    // The output thread's own state.
    pa_simple* m_stream = nullptr;
    int m_sampleRate = int(kDefaultSampleRate);
    int m_streamRate = 0;
    quint64 m_writtenFrames = 0;
    std::deque<Pending> m_pending;
    std::function<void()> m_onWritten;

    std::thread m_thread;
};
