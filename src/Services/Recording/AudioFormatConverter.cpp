#include "Services/Recording/AudioFormatConverter.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
}

std::unique_ptr<AudioFormatConverter> AudioFormatConverter::create(int inputRate, int outputRate)
{
    AVChannelLayout mono{};
    av_channel_layout_default(&mono, 1);
    SwrContext* context = nullptr;
    if (swr_alloc_set_opts2(&context, &mono, AV_SAMPLE_FMT_S16, outputRate, &mono, AV_SAMPLE_FMT_FLT,
                            inputRate, 0, nullptr) < 0) {
        return nullptr;
    }
    if (swr_init(context) < 0) {
        swr_free(&context);
        return nullptr;
    }
    return std::unique_ptr<AudioFormatConverter>(new AudioFormatConverter(context));
}

AudioFormatConverter::AudioFormatConverter(SwrContext* context) : m_context(context) {}

AudioFormatConverter::~AudioFormatConverter()
{
    swr_free(&m_context);
}

int AudioFormatConverter::convert(const float* input, int inputFrames, qint16* output, int outputCapacity)
{
    const auto* in = reinterpret_cast<const uint8_t*>(input);
    auto* out = reinterpret_cast<uint8_t*>(output);
    return swr_convert(m_context, &out, outputCapacity, &in, inputFrames);
}
