/*
 * Drives the pointer of a wlroots compositor over a Wayland connection of its own. create()
 * connects, bind() picks the seat and the manager out of the announced globals and makes the
 * pointer; moveTo() and click() then queue requests on it, end each group with a frame and wait in
 * settle(). The connection and its proxies belong to the object, so a bind() that stops halfway is
 * cleaned up by the destructor.
 */
#include "VirtualPointer.h"

#include "Platform/Wayland/WaylandRoundtrip.h"

#include <QDeadlineTimer>
#include <QFile>

#include <wayland-client.h>
#include <wlr-virtual-pointer-unstable-v1-client-protocol.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <linux/input-event-codes.h>

namespace {

constexpr int kPointerCeilingMs = 30000;

struct Globals
{
    wl_seat* seat = nullptr;
    zwlr_virtual_pointer_manager_v1* manager = nullptr;

    static void global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t)
    {
        // Runs for each announced global during the roundtrip in bind(). The null checks keep the
        // first seat and the first manager, so a further seat is ignored.
        Globals& globals = *static_cast<Globals*>(data);
        if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0 && !globals.manager) {
            globals.manager = static_cast<zwlr_virtual_pointer_manager_v1*>(
                wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
        } else if (std::strcmp(interface, wl_seat_interface.name) == 0 && !globals.seat) {
            globals.seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
        }
    }

    static void globalRemove(void*, wl_registry*, uint32_t) {}

    static constexpr wl_registry_listener kListener{&global, &globalRemove};
};

} // namespace

std::unique_ptr<VirtualPointer> VirtualPointer::create(const QString& display, QSize layout)
{
    wl_display* connection = wl_display_connect(QFile::encodeName(display).constData());
    if (!connection) {
        return nullptr;
    }
    std::unique_ptr<VirtualPointer> pointer(new VirtualPointer(connection, layout));
    return pointer->bind() ? std::move(pointer) : nullptr;
}

VirtualPointer::VirtualPointer(wl_display* display, QSize layout) : m_display(display), m_layout(layout) {}

VirtualPointer::~VirtualPointer()
{
    // A proxy is null when bind() stopped before making it. All of them must go before the
    // disconnect, which frees the connection they use.
    if (m_pointer) {
        zwlr_virtual_pointer_v1_destroy(m_pointer);
    }
    if (m_manager) {
        zwlr_virtual_pointer_manager_v1_destroy(m_manager);
    }
    if (m_seat) {
        wl_seat_destroy(m_seat);
    }
    if (m_registry) {
        wl_registry_destroy(m_registry);
    }
    wl_display_disconnect(m_display);
}

bool VirtualPointer::bind()
{
    Globals globals;
    m_registry = wl_display_get_registry(m_display);
    wl_registry_add_listener(m_registry, &Globals::kListener, &globals);
    const bool answered = WaylandRoundtrip::within(m_display, QDeadlineTimer(kPointerCeilingMs));
    // Taken over before the check, so that the destructor releases them even when the roundtrip
    // failed.
    m_seat = globals.seat;
    m_manager = globals.manager;
    if (!answered || !m_seat || !m_manager) {
        return false;
    }
    m_pointer = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(m_manager, m_seat);
    return settle();
}

bool VirtualPointer::moveTo(QPoint point)
{
    // The position is a share of the extents: (960, 540) in a 1920x1080 layout is the middle.
    // Coordinates must not be negative, as the unsigned cast would turn -1 into 4294967295.
    zwlr_virtual_pointer_v1_motion_absolute(m_pointer, nextTime(), quint32(point.x()), quint32(point.y()),
                                            quint32(m_layout.width()), quint32(m_layout.height()));
    zwlr_virtual_pointer_v1_frame(m_pointer);
    return settle();
}

bool VirtualPointer::click()
{
    // The press is confirmed before the release is queued; after a failed press no release is
    // sent.
    return button(true) && button(false);
}

bool VirtualPointer::button(bool pressed)
{
    zwlr_virtual_pointer_v1_button(m_pointer, nextTime(), BTN_LEFT,
                                   pressed ? WL_POINTER_BUTTON_STATE_PRESSED
                                           : WL_POINTER_BUTTON_STATE_RELEASED);
    zwlr_virtual_pointer_v1_frame(m_pointer);
    return settle();
}

bool VirtualPointer::settle()
{
    return WaylandRoundtrip::within(m_display, QDeadlineTimer(kPointerCeilingMs)) &&
           wl_display_get_error(m_display) == 0;
}

quint32 VirtualPointer::nextTime()
{
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    // Events within one millisecond still get rising times: after 5000, a clock still at 5000
    // gives 5001.
    m_time = std::max(m_time + 1, quint32(now.count()));
    return m_time;
}
