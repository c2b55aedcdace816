#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <optional>

// The keyboard layout the Wayland compositor reads keys through: the XKB keymap it gives its first
// seat's keyboard, read once on a connection of the application's own. Keys sent by key code (a
// virtual keyboard of the application's) come out as this keymap says. Main thread.
class SessionKeymap
{
public:
    // The longest the whole reading waits for the compositor; the largest keymap taken.
    static constexpr std::chrono::milliseconds kCeiling{1000};
    static constexpr quint32 kMaxKeymapBytes = 4 * 1024 * 1024;

    // The keymap's XKB text (without its closing NUL). Nothing where no compositor answers within
    // the ceiling (a socket name or full path; empty: $WAYLAND_DISPLAY), the seat has no keyboard,
    // or the keymap is of another format or does not fit what its file holds; the reason is logged.
    static std::optional<QByteArray> read(const QString& display = {},
                                          std::chrono::milliseconds ceiling = kCeiling);
};
