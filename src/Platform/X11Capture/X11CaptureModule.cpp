// The entry of the module kestro-x11capture: the X server's windows and screens and their capture,
// loaded with libXcomposite and libXrandr the first time the windows are listed or one is captured
// (Platform/Modules).
#include "Platform/Modules/ModuleEntries.h"
#include "Platform/X11Capture/X11ScreenCaptureSource.h"

extern "C" __attribute__((visibility("default"))) const void* kestro_module_entry()
{
    static const X11CaptureModuleEntry entry{
        []() -> std::unique_ptr<ScreenCaptureSource> { return std::make_unique<X11ScreenCaptureSource>(); },
    };
    return &entry;
}
