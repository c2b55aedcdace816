/*
 * Sends a sync request and runs the read loop by hand, so that the wait for its answer can end at
 * a deadline.
 */
#include "Platform/Wayland/WaylandRoundtrip.h"

#include <wayland-client.h>

#include <cerrno>
#include <poll.h>

namespace {

void done(void* data, wl_callback*, uint32_t)
{
    *static_cast<bool*>(data) = true;
}

constexpr wl_callback_listener kDone{&done};

} // namespace

bool WaylandRoundtrip::within(wl_display* display, const QDeadlineTimer& deadline)
{
    bool answered = false;
    wl_callback* callback = wl_display_sync(display);
    wl_callback_add_listener(callback, &kDone, &answered);
    bool broken = false;
    while (!answered && !broken) {
        // Events already queued have to be dispatched before a read can be prepared.
        if (wl_display_prepare_read(display) != 0) {
            broken = wl_display_dispatch_pending(display) < 0;
            continue;
        }
        // EAGAIN means the socket is full for now, no break. Each prepared read ends in a read or
        // a cancel.
        if (wl_display_flush(display) < 0 && errno != EAGAIN) {
            wl_display_cancel_read(display);
            broken = true;
            continue;
        }
        pollfd readable{wl_display_get_fd(display), POLLIN, 0};
        // An expired deadline gives 0 and polls without waiting; one that lasts forever gives -1,
        // no limit.
        const int ready = ::poll(&readable, 1, int(deadline.remainingTime()));
        if (ready <= 0) {
            wl_display_cancel_read(display);
            broken = !(ready < 0 && errno == EINTR);
            continue;
        }
        broken = wl_display_read_events(display) < 0 || wl_display_dispatch_pending(display) < 0;
    }
    // Destroyed on every way out, as a late answer would write to the local flag.
    wl_callback_destroy(callback);
    return answered;
}
