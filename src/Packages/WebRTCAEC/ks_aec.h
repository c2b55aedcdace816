#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// An echo canceller for one pair of mono streams: the far end (what the speakers play) and the
// near end (what the microphone hears). Frames are 10 ms of signed 16-bit samples at the rate
// given to ks_aec_create (at most 48 kHz). A handle is used by one thread at a time.
typedef struct ks_aec ks_aec;

// A handle with the high-pass filter, the full echo canceller and a moderate noise suppressor on;
// null when the library yields no processing instance or cannot be loaded.
ks_aec* ks_aec_create(int32_t sample_rate);

// Samples per frame: the rate divided by 100; 0 for a null handle.
int32_t ks_aec_frame_size(const ks_aec* aec);

// Runs one far-end frame, then the near-end frame it is to be cleaned of; the cleaned frame goes
// to `out`. Returns 0, or the library's error code (then `out` is not written when the far-end
// step failed); a null handle fails with -5, the library's null pointer error.
int32_t ks_aec_process(ks_aec* aec, const int16_t* far_end, const int16_t* near_end, int16_t* out);

// Ends the handle; null is allowed.
void ks_aec_destroy(ks_aec* aec);

#ifdef __cplusplus
}
#endif
