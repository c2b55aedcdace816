#pragma once

#include "Platform/AudioFileWriter.h"

#include <cstdio>
#include <vector>

// A RIFF/WAVE file of 16-bit mono PCM. The header's two sizes are brought up to date after every
// block, so the file stays a valid WAVE of everything written even if it is never closed.
class WavFileWriter : public AudioFileWriter
{
public:
    static Result<std::unique_ptr<AudioFileWriter>, QString> create(const QString& path, int sampleRate);
    ~WavFileWriter() override;

    Result<void, QString> write(const float* samples, qsizetype count) override;
    Result<void, QString> close() override;

private:
    explicit WavFileWriter(std::FILE* file);
    Result<void, QString> updateSizes();

    std::FILE* m_file;
    quint32 m_dataBytes = 0;
    std::vector<qint16> m_scratch;
};
