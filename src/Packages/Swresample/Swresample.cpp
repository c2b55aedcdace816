#include "Packages/Swresample/Swresample.h"

#include "Platform/PlatformModule.h"

#include <QString>

extern "C" {
#include <libavutil/error.h>
}

#include <cerrno>

namespace {

const SwresampleModuleEntry* module()
{
    static PlatformModule swresample(QStringLiteral("kestro-swresample"));
    return swresample.entry<SwresampleModuleEntry>();
}

} // namespace

namespace Swresample {

int allocSetOpts2(SwrContext** context, AVChannelLayout* outLayout, AVSampleFormat outFormat, int outRate,
                  AVChannelLayout* inLayout, AVSampleFormat inFormat, int inRate)
{
    const SwresampleModuleEntry* entry = module();
    if (!entry) {
        return AVERROR(ENOSYS);
    }
    return entry->allocSetOpts2(context, outLayout, outFormat, outRate, inLayout, inFormat, inRate, 0,
                                nullptr);
}

int init(SwrContext* context)
{
    return context ? module()->init(context) : AVERROR(EINVAL);
}

int convert(SwrContext* context, uint8_t** out, int outCount, const uint8_t** in, int inCount)
{
    return context ? module()->convert(context, out, outCount, in, inCount) : AVERROR(EINVAL);
}

void release(SwrContext** context)
{
    if (context && *context) {
        module()->free(context);
    }
}

} // namespace Swresample
