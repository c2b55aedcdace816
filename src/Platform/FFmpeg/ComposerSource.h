#pragma once

#include "Core/Base/Result.h"

#include <QString>

extern "C" {
#include <libavformat/avformat.h>
}

// One track of a composed file as the muxer sees it: its codec, its time base, and its packets
// one at a time, already on the output's time line.
class ComposerSource
{
public:
    virtual ~ComposerSource() = default;

    virtual AVRational timeBase() const = 0;
    virtual const AVCodecParameters* codecParameters() const = 0;
    // The stream whose orientation (display matrix) the track takes; none keeps it upright.
    virtual const AVStream* orientationSource() const = 0;
    // The expected length of the whole track, in microseconds.
    virtual qint64 expectedLengthUs() const = 0;
    // The next packet into `packet`; false at the end of the track. An error is a read, a decode
    // or an encode that failed.
    virtual Result<bool, QString> next(AVPacket* packet) = 0;
    // Whether the packets are encoded anew rather than copied.
    virtual bool reencodes() const { return false; }
};
