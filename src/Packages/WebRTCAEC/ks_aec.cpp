#include "Packages/WebRTCAEC/ks_aec.h"

#include "Packages/WebRTCAEC/EchoCancellerEntry.h"
#include "Platform/PlatformModule.h"

#include <QString>

// The calls go to the module kestro-aec, loaded with webrtc-audio-processing at the first
// ks_aec_create(), never at the start. Without the module no handle is made (the loader logs why
// once), and a call given no handle fails instead of reaching for the module.
namespace {

// The library's own code for a call it cannot make (kNullPointerError).
constexpr int32_t kNoHandle = -5;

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
    return aec ? module()->frameSize(aec) : 0;
}

int32_t ks_aec_process(ks_aec* aec, const int16_t* far_end, const int16_t* near_end, int16_t* out)
{
    return aec ? module()->process(aec, far_end, near_end, out) : kNoHandle;
}

void ks_aec_destroy(ks_aec* aec)
{
    if (aec) {
        module()->destroy(aec);
    }
}

} // extern "C"
