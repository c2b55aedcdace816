#pragma once

#include <QDeadlineTimer>

struct wl_display;

namespace WaylandRoundtrip {

// Waits until the compositor has answered every request sent so far on the connection, reading and
// dispatching its events meanwhile, at most until the deadline (wl_display_roundtrip would wait for
// ever on a compositor that does not answer); false when it did not answer in time or the
// connection broke.
bool within(wl_display* display, const QDeadlineTimer& deadline);

} // namespace WaylandRoundtrip
