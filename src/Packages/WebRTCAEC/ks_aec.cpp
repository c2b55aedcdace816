#include "Packages/WebRTCAEC/ks_aec.h"

#include "Packages/WebRTCAEC/EchoCancellerEntry.h"
#include "Platform/PlatformModule.h"

#include <QString>

// The calls go to the module kestro-aec, loaded with webrtc-audio-processing at the first
// ks_aec_create(), never at the start. Without the module no handle is made (the loader logs why
// once), so the other calls, which take a handle, always find it loaded.
namespace {

const EchoCancellerModuleEntry* module()
{
    static PlatformModule aec(QStringLiteral("kestro-aec"));
    return aec.entry<EchoCancellerModuleEntry>();
}

} // namespace

extern "C" {

ks_aec* ks_aec_create(int32_t sample_rate)
{
    const EchoCancellerModuleEntry* entry = module();
    return entry ? entry->create(sample_rate) : nullptr;
}

int32_t ks_aec_frame_size(const ks_aec* aec)
{
    return module()->frameSize(aec);
}

int32_t ks_aec_process(ks_aec* aec, const int16_t* far_end, const int16_t* near_end, int16_t* out)
{
    return module()->process(aec, far_end, near_end, out);
}

void ks_aec_destroy(ks_aec* aec)
{
    if (aec) {
        module()->destroy(aec);
    }
}

} // extern "C"
