/*
 * Wraps one libswresample context that create() builds and initialises and the destructor frees,
 * so a converter that exists is ready for convert().
 */
#include "Services/Recording/AudioFormatConverter.h"

#include "Packages/Swresample/Swresample.h"

std::unique_ptr<AudioFormatConverter> AudioFormatConverter::create(int inputRate, int outputRate)
{
    AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
    SwrContext* context = nullptr;
    if (Swresample::allocSetOpts2(&context, &mono, AV_SAMPLE_FMT_S16, outputRate, &mono, AV_SAMPLE_FMT_FLT,
                                  inputRate) < 0) {
        return nullptr;
    }
    if (Swresample::init(context) < 0) {
        // No converter owns the context yet, so a failed init must free it here.
        Swresample::release(&context);
        return nullptr;
    }
    return std::unique_ptr<AudioFormatConverter>(new AudioFormatConverter(context));
}

AudioFormatConverter::AudioFormatConverter(SwrContext* context) : m_context(context) {}

AudioFormatConverter::~AudioFormatConverter()
{
    Swresample::release(&m_context);
}

int AudioFormatConverter::convert(const float* input, int inputFrames, qint16* output, int outputCapacity)
{
    // libswresample takes an array of plane pointers; mono has one plane, so the address of a
    // single pointer serves.
    const auto* in = reinterpret_cast<const uint8_t*>(input);
    auto* out = reinterpret_cast<uint8_t*>(output);
    return Swresample::convert(m_context, &out, outputCapacity, &in, inputFrames);
}
