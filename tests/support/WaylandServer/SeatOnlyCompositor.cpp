#include "SeatOnlyCompositor.h"

#include <QFile>

#include <wayland-server.h>

#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// How long one turn of the server's loop waits for its clients before it looks at the stop flag.
constexpr int kTurnMs = 100;

void bindSeat(wl_client* client, void*, uint32_t version, uint32_t id)
{
    wl_resource_create(client, &wl_seat_interface, static_cast<int>(version), id);
}

int listeningSocket(const QByteArray& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= static_cast<qsizetype>(sizeof address.sun_path)) {
        return -1;
    }
    std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return -1;
    }
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, 8) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

SeatOnlyCompositor::SeatOnlyCompositor()
{
    if (!m_dir.isValid()) {
        return;
    }
    m_socket = m_dir.filePath(QStringLiteral("wayland-seat-only"));
    const int fd = listeningSocket(QFile::encodeName(m_socket));
    if (fd < 0) {
        return;
    }
    m_display = wl_display_create();
    wl_global_create(m_display, &wl_seat_interface, 1, nullptr, &bindSeat);
    if (wl_display_add_socket_fd(m_display, fd) != 0) {
        ::close(fd);
        return;
    }
    m_listening = true;
    m_thread = std::thread([this] {
        wl_event_loop* loop = wl_display_get_event_loop(m_display);
        while (!m_stop) {
            wl_event_loop_dispatch(loop, kTurnMs);
            wl_display_flush_clients(m_display);
        }
    });
}

SeatOnlyCompositor::~SeatOnlyCompositor()
{
    m_stop = true;
    if (m_thread.joinable()) {
        m_thread.join();
    }
    if (m_display) {
        wl_display_destroy_clients(m_display);
        wl_display_destroy(m_display);
    }
}
