// The entry of the module kestro-pipewire: the picture stream of the desktop portal's screen cast
// session, loaded with libpipewire the first time a meeting records the screen through the portal
// (Platform/Modules).
#include "Platform/Modules/ModuleEntries.h"
#include "Platform/PipeWire/PipeWireScreenCaptureStream.h"

extern "C" __attribute__((visibility("default"))) const void* kestro_module_entry()
{
    static const PipeWireModuleEntry entry{
        [](ScreenCastSession& session, Scheduler scheduler) -> std::unique_ptr<ScreenCaptureStream> {
            return std::make_unique<PipeWireScreenCaptureStream>(session, std::move(scheduler));
        },
    };
    return &entry;
}
