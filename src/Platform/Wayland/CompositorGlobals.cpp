/*
 * Collects the names a compositor's registry announces, over a private connection opened and
 * closed within one call. The listener fills a set on read()'s stack while the roundtrip runs, and
 * areWlroots() then judges such a set without a connection.
 */
#include "Platform/Wayland/CompositorGlobals.h"

#include "Platform/Wayland/WaylandRoundtrip.h"

#include <QDeadlineTimer>
#include <QFile>

#include <wayland-client.h>

#include <algorithm>

namespace {

constexpr const char* kWlrootsInterfaces[] = {"zwp_virtual_keyboard_manager_v1", "zwlr_screencopy_manager_v1",
                                              "zwlr_export_dmabuf_manager_v1"};

// Runs inside the roundtrip; the name is copied because libwayland's string lasts only for the
// callback.
void announced(void* data, wl_registry*, uint32_t, const char* interface, uint32_t)
{
    static_cast<QSet<QByteArray>*>(data)->insert(QByteArray(interface));
}

void withdrawn(void*, wl_registry*, uint32_t) {}

constexpr wl_registry_listener kListener{&announced, &withdrawn};

} // namespace

namespace CompositorGlobals {

std::optional<QSet<QByteArray>> read(const QString& display, std::chrono::milliseconds ceiling)
{
    const QDeadlineTimer deadline(ceiling);
    const QByteArray name = QFile::encodeName(display);
    wl_display* connection = wl_display_connect(display.isEmpty() ? nullptr : name.constData());
    if (!connection) {
        return std::nullopt;
    }
    QSet<QByteArray> interfaces;
    wl_registry* registry = wl_display_get_registry(connection);
    wl_registry_add_listener(registry, &kListener, &interfaces);
    const bool answered = WaylandRoundtrip::within(connection, deadline);
    wl_registry_destroy(registry);
    wl_display_disconnect(connection);
    // The registry's announcements precede the roundtrip's answer, so an answer means the set is
    // complete; a timeout yields nullopt, not the partial set.
    if (!answered) {
        return std::nullopt;
    }
    return interfaces;
}

bool areWlroots(const QSet<QByteArray>& interfaces)
{
    return std::ranges::any_of(kWlrootsInterfaces, [&interfaces](const char* name) {
        return interfaces.contains(QByteArray(name));
    });
}

} // namespace CompositorGlobals
