// The entry of the module kestro-ffmpeg: the FFmpeg implementations, loaded with FFmpeg's
// libraries the first time the application uses one of them (Platform/Modules).
#include "Platform/FFmpeg/FFmpegAudioFileFactory.h"
#include "Platform/FFmpeg/FFmpegLog.h"
#include "Platform/FFmpeg/FFmpegMediaComposer.h"
#include "Platform/FFmpeg/FFmpegVideoEncoderFactory.h"
#include "Platform/Modules/ModuleEntries.h"
#include "Platform/Playback/FFmpegAudioPartsPlayerFactory.h"

extern "C" __attribute__((visibility("default"))) const void* kestro_module_entry()
{
    static const bool routed = (FFmpegLog::route(), true);
    (void)routed;
    static const FFmpegModuleEntry entry{
        []() -> std::unique_ptr<AudioFileFactory> { return std::make_unique<FFmpegAudioFileFactory>(); },
        []() -> std::unique_ptr<VideoEncoderFactory> {
            return std::make_unique<FFmpegVideoEncoderFactory>();
        },
        []() -> std::unique_ptr<MediaComposer> { return std::make_unique<FFmpegMediaComposer>(); },
        [](const MediaSourcePolicy& policy) -> std::unique_ptr<AudioPartsPlayerFactory> {
            return std::make_unique<FFmpegAudioPartsPlayerFactory>(policy);
        },
    };
    return &entry;
}
