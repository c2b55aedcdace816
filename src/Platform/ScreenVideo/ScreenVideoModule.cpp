// The entry of the module kestro-screen-video: the meeting's screen videos, loaded with Qt
// Multimedia the first time the application plays one (Platform/Modules).
#include "Platform/Modules/ModuleEntries.h"
#include "Platform/ScreenVideo/QtScreenVideoPlayer.h"

extern "C" __attribute__((visibility("default"))) const void* kestro_module_entry()
{
    static const ScreenVideoModuleEntry entry{
        [](const MediaSourcePolicy& policy) -> std::unique_ptr<ScreenVideoPlayerFactory> {
            return std::make_unique<QtScreenVideoPlayerFactory>(policy);
        },
    };
    return &entry;
}
