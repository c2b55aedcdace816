#pragma once

#include <QString>
#include <QTemporaryDir>

#include <atomic>
#include <thread>

struct wl_display;

// A Wayland display server that offers one global, a seat (wl_seat version 1), as a compositor
// without the data-control protocol does (Mutter). It listens on a socket of its own and serves
// its clients on a thread of its own until destroyed.
class SeatOnlyCompositor
{
public:
    SeatOnlyCompositor();
    ~SeatOnlyCompositor();
    SeatOnlyCompositor(const SeatOnlyCompositor&) = delete;
    SeatOnlyCompositor& operator=(const SeatOnlyCompositor&) = delete;

    // Whether it listens.
    bool isListening() const { return m_listening; }
    // The socket's full path, for $WAYLAND_DISPLAY.
    QString socket() const { return m_socket; }

private:
    QTemporaryDir m_dir;
    QString m_socket;
    wl_display* m_display = nullptr;
    bool m_listening = false;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};
