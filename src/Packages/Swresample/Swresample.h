#pragma once

extern "C" {
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

// The libswresample calls of the dictation capture and the meeting recorder, made through the
// module kestro-swresample: libswresample, and FFmpeg's libavutil with the libraries behind it,
// load with it at the first converter, never at the start. Each call is libswresample's own of
// the same name. Without the module allocSetOpts2 fails with AVERROR(ENOSYS) and makes no
// context (the loader logs why once); init and convert fail with AVERROR(EINVAL) on a null
// context instead of reaching for the module.
namespace Swresample {

int allocSetOpts2(SwrContext** context, AVChannelLayout* outLayout, AVSampleFormat outFormat, int outRate,
                  AVChannelLayout* inLayout, AVSampleFormat inFormat, int inRate);
int init(SwrContext* context);
int convert(SwrContext* context, uint8_t** out, int outCount, const uint8_t** in, int inCount);
// Frees the context and clears the pointer; a null context is allowed.
void release(SwrContext** context);

} // namespace Swresample

// The table the module "kestro-swresample" answers from kestro_module_entry().
struct SwresampleModuleEntry
{
    decltype(&swr_alloc_set_opts2) allocSetOpts2;
    decltype(&swr_init) init;
    decltype(&swr_convert) convert;
    decltype(&swr_free) free;
};
