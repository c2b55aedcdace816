// The entry of the module kestro-aec: the echo canceller over webrtc-audio-processing, loaded with
// that library the first time a meeting's recorder asks for a canceller (ks_aec.h).
#include "Packages/WebRTCAEC/EchoCancellerEntry.h"

// webrtc-audio-processing 1.x (its headers under modules/) configures the processing with one
// Config and takes bare sample buffers; 0.3 (under webrtc/) has a component per stage and frames.
#if __has_include(<modules/audio_processing/include/audio_processing.h>)
#define KESTRO_APM_CONFIG 1
#include <modules/audio_processing/include/audio_processing.h>
#else
#define KESTRO_APM_CONFIG 0
#include <webrtc/modules/audio_processing/include/audio_processing.h>
#include <webrtc/modules/interface/module_common_types.h>
#endif

#include <algorithm>
#include <memory>
#include <vector>

#if KESTRO_APM_CONFIG

struct ks_aec
{
    rtc::scoped_refptr<webrtc::AudioProcessing> processing;
    int32_t sampleRate = 0;
    int32_t frameSize = 0;
    // The far end's processed copy, which nothing reads.
    std::vector<int16_t> farOut;
};

namespace {

// The echo canceller of this version finds the delay between the speaker's monitor and the
// microphone itself.
webrtc::AudioProcessing::Config processingConfig()
{
    webrtc::AudioProcessing::Config config;
    config.high_pass_filter.enabled = true;
    config.echo_canceller.enabled = true;
    config.echo_canceller.mobile_mode = false;
    config.noise_suppression.enabled = true;
    config.noise_suppression.level = webrtc::AudioProcessing::Config::NoiseSuppression::kModerate;
    config.gain_controller1.enabled = false;
    config.gain_controller2.enabled = false;
    return config;
}

ks_aec* create(int32_t sample_rate)
{
    rtc::scoped_refptr<webrtc::AudioProcessing> processing(webrtc::AudioProcessingBuilder().Create());
    if (!processing) {
        return nullptr;
    }
    processing->ApplyConfig(processingConfig());
    auto* aec = new ks_aec;
    aec->processing = std::move(processing);
    aec->sampleRate = sample_rate;
    aec->frameSize = sample_rate / 100;
    aec->farOut.resize(static_cast<std::size_t>(aec->frameSize));
    return aec;
}

int32_t process(ks_aec* aec, const int16_t* far_end, const int16_t* near_end, int16_t* out)
{
    const webrtc::StreamConfig mono(aec->sampleRate, 1);
    if (const int status = aec->processing->ProcessReverseStream(far_end, mono, mono, aec->farOut.data());
        status != 0) {
        return status;
    }
    aec->processing->set_stream_delay_ms(0);
    return aec->processing->ProcessStream(near_end, mono, mono, out);
}

} // namespace

#else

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

} // namespace

#endif

namespace {

int32_t frameSize(const ks_aec* aec)
{
    return aec->frameSize;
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
