#pragma once

#include "Packages/WebRTCAEC/ks_aec.h"

// The table the module "kestro-aec" answers from kestro_module_entry(): the echo canceller's calls,
// as ks_aec.h describes them.
struct EchoCancellerModuleEntry
{
    ks_aec* (*create)(int32_t sampleRate);
    int32_t (*frameSize)(const ks_aec* aec);
    int32_t (*process)(ks_aec* aec, const int16_t* farEnd, const int16_t* nearEnd, int16_t* out);
    void (*destroy)(ks_aec* aec);
};
