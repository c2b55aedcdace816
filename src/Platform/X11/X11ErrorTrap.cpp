#include "X11ErrorTrap.h"

#include <X11/Xlib.h>

#include <atomic>
#include <mutex>

#undef None
#undef Bool
#undef Status

namespace {

// The serial of the last failed request, per process; Xlib calls the handler on the thread that
// reads the reply, so the value is atomic.
std::atomic<unsigned long> g_lastErrorSerial{0};
std::atomic<Display*> g_lastErrorDisplay{nullptr};

int recordError(Display* display, XErrorEvent* error)
{
    g_lastErrorDisplay = display;
    g_lastErrorSerial = error->serial;
    return 0;
}

} // namespace

void X11ErrorTrap::install()
{
    static std::once_flag once;
    std::call_once(once, [] { XSetErrorHandler(recordError); });
}

X11ErrorTrap::X11ErrorTrap(void* display)
    : m_display(display), m_firstSerial(NextRequest(static_cast<Display*>(display)))
{}

bool X11ErrorTrap::failed() const
{
    auto* display = static_cast<Display*>(m_display);
    XSync(display, False);
    return g_lastErrorDisplay.load() == display && g_lastErrorSerial.load() >= m_firstSerial;
}
