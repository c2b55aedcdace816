#pragma once

#include "Platform/AudioFileWriter.h"

// The recorder's audio files over FFmpeg: AAC through AacFileWriter, WAVE through WavFileWriter.
class FFmpegAudioFileFactory : public AudioFileFactory
{
public:
    Result<std::unique_ptr<AudioFileWriter>, QString> create(const QString& path, Format format,
                                                             int sampleRate, int bitRate) override;
};
