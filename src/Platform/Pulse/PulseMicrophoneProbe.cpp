#include "Platform/Pulse/PulseMicrophoneProbe.h"

#include "Platform/Pulse/PulseAudioInputDevice.h"

namespace {

// A tenth of a second at 48 kHz: what the server is asked to deliver at a time, never read.
constexpr int kFramesPerBuffer = 4800;

} // namespace

MicrophoneProbe::Status PulseMicrophoneProbe::probe()
{
    Status status;
    PulseAudioInputDevice device(PulseAudioInputDevice::kDefaultSource, "Microphone check");
    if (!device.open(kFramesPerBuffer)) {
        return status;
    }
    status.present = true;
    status.openable = device.start([](const AudioInputBuffer&) {}).has_value();
    device.stop();
    return status;
}
