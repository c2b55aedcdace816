#include "X11Queries.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XTest.h>

#include <memory>

#undef None
#undef Bool
#undef Status

namespace {

constexpr int kXInputMajor = 2;
// The client's version as announced to the server. From 2.1 on the server delivers raw events
// whether or not another client holds a grab; the server answers with the lower of the two.
constexpr int kXInputAnnouncedMinor = 2;

} // namespace

namespace X11Queries {

bool hasXTest(Display* display)
{
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    return XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor) != 0;
}

std::optional<int> xInput2Opcode(Display* display)
{
    int opcode = 0;
    int eventBase = 0;
    int errorBase = 0;
    if (!XQueryExtension(display, "XInputExtension", &opcode, &eventBase, &errorBase)) {
        return std::nullopt;
    }
    int major = kXInputMajor;
    int minor = kXInputAnnouncedMinor;
    if (XIQueryVersion(display, &major, &minor) != Success || major < kXInputMajor) {
        return std::nullopt;
    }
    return opcode;
}

QStringList windowClass(Display* display, unsigned long window)
{
    XClassHint hint{nullptr, nullptr};
    if (XGetClassHint(display, window, &hint) == 0) {
        return {};
    }
    // Both strings are Xlib's copies of the property, freed on every way out.
    const std::unique_ptr<char, int (*)(void*)> name(hint.res_name, XFree);
    const std::unique_ptr<char, int (*)(void*)> className(hint.res_class, XFree);
    return {QString::fromLocal8Bit(name.get()), QString::fromLocal8Bit(className.get())};
}

} // namespace X11Queries
