#pragma once

#include "Platform/MediaComposer.h"

// Joins the files with FFmpeg by copying their packets into a new MPEG-4 file ("ipod" for M4A,
// "mp4" for a movie): each lane (audio, video) reads its files one after the other and shifts
// their timestamps onto the meeting's time line, and the two lanes are written interleaved. A
// video that starts behind the lane's end is cut at its first key frame past that end, so it
// still decodes. Where the files of a track differ (codec, size, rate, channels) or their codec
// does not fit the container, that track is decoded and encoded again: the screen videos as H.264
// at the first one's size (`ComposerVideoReencodeLane`), the audio as AAC at the first part's
// rate (`ComposerAudioReencodeLane`).
class FFmpegMediaComposer : public MediaComposer
{
public:
    Result<Method, Error> compose(const Plan& plan, const Progress& progress,
                                  const CancelToken& cancel) const override;
};
