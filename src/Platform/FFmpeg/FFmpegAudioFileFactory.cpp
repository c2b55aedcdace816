/*
 * Chooses the writer by format: Wav goes to WavFileWriter, which takes no bit rate, and anything
 * else to AacFileWriter.
 */
#include "Platform/FFmpeg/FFmpegAudioFileFactory.h"

#include "Platform/FFmpeg/AacFileWriter.h"
#include "Platform/FFmpeg/WavFileWriter.h"

Result<std::unique_ptr<AudioFileWriter>, QString>
FFmpegAudioFileFactory::create(const QString& path, Format format, int sampleRate, int bitRate)
{
    if (format == Format::Wav) {
        return WavFileWriter::create(path, sampleRate);
    }
    return AacFileWriter::create(path, sampleRate, bitRate);
}
