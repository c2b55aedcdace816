#pragma once

#include <QByteArray>

#include <functional>

// Plays the server's voice on the desktop's current output: chunks of signed 16-bit little-endian
// mono samples, in the order given, at the sample rate last set (24000 Hz until then). Every call
// returns at once; the work runs on the output's own thread, in call order. A trailing odd byte
// of a chunk is ignored; a chunk without a whole sample is dropped.
//
// `onPlayed` comes once for each chunk that was heard, on a thread of the output (never the
// caller's); a chunk that is dropped or cut off by stop() never reports.
class SpeechOutput
{
public:
    using PlayedCallback = std::function<void()>;

    static constexpr double kDefaultSampleRate = 24000;

    virtual ~SpeechOutput() = default;

    virtual void setSampleRate(double sampleRate) = 0;
    virtual void play(QByteArray chunk, PlayedCallback onPlayed) = 0;
    // Cuts off what has not been heard yet; the next play() starts again.
    virtual void stop() = 0;
};
