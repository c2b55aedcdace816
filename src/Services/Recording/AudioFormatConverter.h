#pragma once

#include <QtGlobal>

#include <memory>

struct SwrContext;

// Mono float samples at the input rate to mono signed 16-bit samples at the output rate, through
// one libswresample context that keeps its filter history from call to call: one converter serves
// a whole recording, so consecutive buffers join without clicks or gaps. It is never flushed;
// what it holds back when the recording ends is dropped.
class AudioFormatConverter
{
public:
    // Null when libswresample cannot build a context for these rates.
    static std::unique_ptr<AudioFormatConverter> create(int inputRate, int outputRate);
    ~AudioFormatConverter();

    AudioFormatConverter(const AudioFormatConverter&) = delete;
    AudioFormatConverter& operator=(const AudioFormatConverter&) = delete;

    // Converts `inputFrames` samples into at most `outputCapacity` samples; returns the number
    // written, or a negative libswresample error.
    int convert(const float* input, int inputFrames, qint16* output, int outputCapacity);

private:
    explicit AudioFormatConverter(SwrContext* context);

    SwrContext* m_context;
};
