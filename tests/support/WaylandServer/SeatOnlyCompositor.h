#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <atomic>
#include <optional>
#include <thread>

struct wl_display;

// A Wayland display server that offers one global, a seat (wl_seat version 1), as a compositor
// without the data-control protocol does (Mutter); the seat has a keyboard when one is given. Told
// so, it also offers the virtual-keyboard protocol and refuses every keyboard asked of it with the
// protocol's "unauthorized" error, as the protocol lets a compositor answer an untrusted client, or
// makes the keyboard and ends the client with that error at its first key. It
// listens on a socket of its own and serves its clients on a thread of its own until destroyed.
class SeatOnlyCompositor
{
public:
    // The seat's keyboard: the keymap it gives each client that takes it, in a file of its own.
    struct Keyboard
    {
        // Written with a closing NUL.
        QByteArray keymap;
        // WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 unless told.
        quint32 format = 1;
        // The size announced with the file; 0 for the text's own with its NUL.
        quint32 announcedSize = 0;
    };

    enum class VirtualKeyboards
    {
        NotOffered,
        Refused,
        RefusedAtFirstKey,
    };

    explicit SeatOnlyCompositor(std::optional<Keyboard> keyboard = std::nullopt,
                                VirtualKeyboards virtualKeyboards = VirtualKeyboards::NotOffered);
    ~SeatOnlyCompositor();
    SeatOnlyCompositor(const SeatOnlyCompositor&) = delete;
    SeatOnlyCompositor& operator=(const SeatOnlyCompositor&) = delete;

    // Whether it listens.
    bool isListening() const { return m_listening; }
    // The socket's full path, for $WAYLAND_DISPLAY.
    QString socket() const { return m_socket; }

private:
    struct Requests;

    std::optional<Keyboard> m_keyboard;
    QTemporaryDir m_dir;
    QString m_socket;
    wl_display* m_display = nullptr;
    bool m_listening = false;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};
