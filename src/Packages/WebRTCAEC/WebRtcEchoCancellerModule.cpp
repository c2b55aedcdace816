// The entry of the module kestro-aec: the echo canceller over webrtc-audio-processing, loaded with
// that library the first time a meeting's recorder asks for a canceller (ks_aec.h).
#include "Packages/WebRTCAEC/EchoCancellerEntry.h"

#include <webrtc/modules/audio_processing/include/audio_processing.h>
#include <webrtc/modules/interface/module_common_types.h>

#include <algorithm>
#include <memory>

struct ks_aec
{
    std::unique_ptr<webrtc::AudioProcessing> processing;
    int32_t sampleRate = 0;
    int32_t frameSize = 0;
    webrtc::AudioFrame farFrame;
    webrtc::AudioFrame nearFrame;
};

namespace {

// The microphone and the speaker's monitor reach us through different paths whose latencies
// nobody reports, so the canceller finds the delay itself (delay-agnostic mode) over the longer
// filter that covers it.
void setDelayHandling(webrtc::Config& config)
{
    config.Set<webrtc::DelayAgnostic>(new webrtc::DelayAgnostic(true));
    config.Set<webrtc::ExtendedFilter>(new webrtc::ExtendedFilter(true));
}

bool configure(webrtc::AudioProcessing& processing)
{
    return processing.high_pass_filter()->Enable(true) == 0 &&
           processing.echo_cancellation()->Enable(true) == 0 &&
           processing.noise_suppression()->set_level(webrtc::NoiseSuppression::kModerate) == 0 &&
           processing.noise_suppression()->Enable(true) == 0 && processing.gain_control()->Enable(false) == 0;
}

void load(webrtc::AudioFrame& frame, const int16_t* samples, int32_t frameSize, int32_t sampleRate)
{
    frame.sample_rate_hz_ = sampleRate;
    frame.num_channels_ = 1;
    frame.samples_per_channel_ = static_cast<size_t>(frameSize);
    frame.interleaved_ = true;
    std::copy_n(samples, frameSize, frame.data_);
}

ks_aec* create(int32_t sample_rate)
{
    webrtc::Config config;
    setDelayHandling(config);
    std::unique_ptr<webrtc::AudioProcessing> processing(webrtc::AudioProcessing::Create(config));
    if (!processing || !configure(*processing)) {
        return nullptr;
    }
    auto* aec = new ks_aec;
    aec->processing = std::move(processing);
    aec->sampleRate = sample_rate;
    aec->frameSize = sample_rate / 100;
    return aec;
}

int32_t frameSize(const ks_aec* aec)
{
    return aec->frameSize;
}

int32_t process(ks_aec* aec, const int16_t* far_end, const int16_t* near_end, int16_t* out)
{
    load(aec->farFrame, far_end, aec->frameSize, aec->sampleRate);
    if (const int status = aec->processing->ProcessReverseStream(&aec->farFrame); status != 0) {
        return status;
    }
    aec->processing->set_stream_delay_ms(0);
    load(aec->nearFrame, near_end, aec->frameSize, aec->sampleRate);
    const int status = aec->processing->ProcessStream(&aec->nearFrame);
    std::copy_n(aec->nearFrame.data_, aec->frameSize, out);
    return status;
}

void destroy(ks_aec* aec)
{
    delete aec;
}

} // namespace

extern "C" __attribute__((visibility("default"))) const void* kestro_module_entry()
{
    static const EchoCancellerModuleEntry entry{&create, &frameSize, &process, &destroy};
    return &entry;
}
