#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>

#include <chrono>
#include <optional>

// The interfaces a Wayland compositor announces on its registry, read on a connection of its own
// and nothing bound: what the session offers beyond the core protocol.
namespace CompositorGlobals {

constexpr std::chrono::milliseconds kCeiling{1000};

// The interface names the compositor on the display (a socket name or full path; empty:
// $WAYLAND_DISPLAY) announces; none when no compositor answers within the ceiling.
std::optional<QSet<QByteArray>> read(const QString& display = {},
                                     std::chrono::milliseconds ceiling = kCeiling);

// Whether they are a wlroots compositor's (Sway, cage, labwc...): it offers protocols of wlroots'
// own that GNOME's and KDE's compositors do not (the virtual keyboard, screen copy, dma-buf export).
// Their XWayland window manager gives every window it maps the keyboard and places it its own way.
bool areWlroots(const QSet<QByteArray>& interfaces);

} // namespace CompositorGlobals
