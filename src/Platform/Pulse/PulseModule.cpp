// The entry of the module kestro-pulse: the sound server's parts, loaded with libpulse (and the
// libraries behind it) the first time the application records, lists the microphones or plays a
// sound (Platform/Modules).
#include "Platform/Modules/ModuleEntries.h"
#include "Platform/Pulse/PulseAudioInputDevice.h"
#include "Platform/Pulse/PulseAudioSourceCatalog.h"
#include "Platform/Pulse/PulseMicrophoneProbe.h"
#include "Platform/Pulse/PulseSpeechOutput.h"

extern "C" __attribute__((visibility("default"))) const void* kestro_module_entry()
{
    static const PulseModuleEntry entry{
        [](const QByteArray& sourceName, const QByteArray& streamName) -> std::unique_ptr<AudioInputDevice> {
            return std::make_unique<PulseAudioInputDevice>(sourceName, streamName);
        },
        []() -> std::unique_ptr<AudioSourceCatalog> { return std::make_unique<PulseAudioSourceCatalog>(); },
        [](const QByteArray& streamName) -> std::unique_ptr<SpeechOutput> {
            return std::make_unique<PulseSpeechOutput>(streamName);
        },
        []() -> std::unique_ptr<MicrophoneProbe> { return std::make_unique<PulseMicrophoneProbe>(); },
    };
    return &entry;
}
