/*
 * Runs a small libwayland server inside the test process. The constructor opens the socket,
 * registers the globals and only then starts the thread, which alone works on the display until
 * the destructor has joined it. A client's bind reaches bindSeat or bindManager, which attach a
 * table of request handlers to the new resource. The seat's handlers find the compositor through
 * the resource's user data, while the manager's table is itself the bind data, so the
 * constructor's choice of table decides how keyboards are refused.
 */
#include "SeatOnlyCompositor.h"

#include <QFile>

#include <utility>

#include <wayland-server.h>

#include <cstring>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// The protocol's interfaces, as the application's own client code defines them.
extern "C" const wl_interface zwp_virtual_keyboard_manager_v1_interface;
extern "C" const wl_interface zwp_virtual_keyboard_v1_interface;

namespace {

// Serves as the handler of destructor requests: libwayland keeps the resource until the server
// destroys it.
void destroyResource(wl_client*, wl_resource* resource)
{
    wl_resource_destroy(resource);
}

// The requests of the virtual-keyboard manager and of its keyboards, and the manager's error
// code answering an untrusted client.
struct VirtualKeyboardManagerRequests
{
    // libwayland picks a handler by the request's position in the table, so the members must keep
    // the protocol's order and argument types.
    void (*createVirtualKeyboard)(wl_client* client, wl_resource* manager, wl_resource* seat, uint32_t id);
};
struct VirtualKeyboardRequests
{
    // The same rule holds here: keymap is request 0, key 1, modifiers 2 and destroy 3.
    void (*keymap)(wl_client*, wl_resource* keyboard, uint32_t format, int32_t fd, uint32_t size);
    void (*key)(wl_client*, wl_resource* keyboard, uint32_t time, uint32_t key, uint32_t state);
    void (*modifiers)(wl_client*, wl_resource* keyboard, uint32_t, uint32_t, uint32_t, uint32_t);
    void (*destroy)(wl_client*, wl_resource* keyboard);
};
constexpr uint32_t kUnauthorized = 0;

void refuseVirtualKeyboard(wl_client*, wl_resource* manager, wl_resource*, uint32_t)
{
    // A posted error is fatal to the client's connection, so no resource is made for the keyboard
    // id it asked for.
    wl_resource_post_error(manager, kUnauthorized, "virtual keyboards are not for this client");
}

// The received descriptor belongs to the handler; without the close, each keymap sent would leave
// one open in the test process.
void takeKeymap(wl_client*, wl_resource*, uint32_t, int32_t fd, uint32_t)
{
    ::close(fd);
}

// The keyboard's first key ends the client, as a compositor that withdraws its trust.
void refuseKey(wl_client*, wl_resource* keyboard, uint32_t, uint32_t, uint32_t)
{
    wl_resource_post_error(keyboard, kUnauthorized, "no more keys from this client");
}

void takeModifiers(wl_client*, wl_resource*, uint32_t, uint32_t, uint32_t, uint32_t) {}

constexpr VirtualKeyboardRequests kKeyRefusingKeyboard{&takeKeymap, &refuseKey, &takeModifiers,
                                                       &destroyResource};

void makeKeyRefusingKeyboard(wl_client* client, wl_resource* manager, wl_resource*, uint32_t id)
{
    wl_resource* keyboard =
        wl_resource_create(client, &zwp_virtual_keyboard_v1_interface, wl_resource_get_version(manager), id);
    wl_resource_set_implementation(keyboard, &kKeyRefusingKeyboard, nullptr, nullptr);
}

constexpr VirtualKeyboardManagerRequests kRefusingManager{&refuseVirtualKeyboard};
constexpr VirtualKeyboardManagerRequests kKeyRefusingManager{&makeKeyRefusingKeyboard};

void bindManager(wl_client* client, void* data, uint32_t version, uint32_t id)
{
    wl_resource* manager =
        wl_resource_create(client, &zwp_virtual_keyboard_manager_v1_interface, static_cast<int>(version), id);
    // The data is one of the two manager tables above, passed through wl_global_create; the
    // resource keeps only the pointer, so the table must outlive it.
    wl_resource_set_implementation(manager, data, nullptr, nullptr);
}

// How long one turn of the server's loop waits for its clients before it looks at the stop flag.
constexpr int kTurnMs = 100;

// A file that holds the bytes, for a client to map.
int sharedFile(const QByteArray& bytes)
{
    const int fd = ::memfd_create("keymap", MFD_CLOEXEC);
    if (fd < 0) {
        return -1;
    }
    // A short write counts as a failure, so no client is given a truncated keymap. The file offset
    // stays at the end, which does not matter to a client that maps the file.
    if (::write(fd, bytes.constData(), size_t(bytes.size())) != ssize_t(bytes.size())) {
        ::close(fd);
        return -1;
    }
    return fd;
}

int listeningSocket(const QByteArray& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path must leave room for a closing NUL, which the zeroed structure supplies: with
    // Linux's 108-byte sun_path, 107 bytes fit and 108 are refused.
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

// The seat's and its keyboard's requests.
struct SeatOnlyCompositor::Requests
{
    static void bindSeat(wl_client* client, void* data, uint32_t version, uint32_t id)
    {
        auto* compositor = static_cast<SeatOnlyCompositor*>(data);
        wl_resource* seat = wl_resource_create(client, &wl_seat_interface, static_cast<int>(version), id);
        wl_resource_set_implementation(seat, &kSeat, compositor, nullptr);
        // The client learns from this event whether the seat has a keyboard to ask for, so it is
        // sent as soon as the seat is bound.
        wl_seat_send_capabilities(seat, compositor->m_keyboard ? WL_SEAT_CAPABILITY_KEYBOARD : 0);
    }

    static void getPointer(wl_client*, wl_resource*, uint32_t) {}
    static void getTouch(wl_client*, wl_resource*, uint32_t) {}

    static void getKeyboard(wl_client* client, wl_resource* seat, uint32_t id)
    {
        const auto* compositor = static_cast<const SeatOnlyCompositor*>(wl_resource_get_user_data(seat));
        wl_resource* keyboard =
            wl_resource_create(client, &wl_keyboard_interface, wl_resource_get_version(seat), id);
        wl_resource_set_implementation(keyboard, &kKeyboard, nullptr, nullptr);
        // The resource is made even when the seat has no keyboard, so the id the client chose is a
        // valid object; it just receives no keymap.
        if (!compositor->m_keyboard) {
            return;
        }
        const Keyboard& given = *compositor->m_keyboard;
        const QByteArray text = given.keymap + '\0';
        const int fd = sharedFile(text);
        if (fd < 0) {
            return;
        }
        // libwayland duplicates the descriptor when it queues the event, so the local one can be
        // closed at once. A keymap of 3 bytes is announced as 4 with its NUL; a nonzero
        // announcedSize changes the announced number but not the file.
        wl_keyboard_send_keymap(keyboard, given.format, fd,
                                given.announcedSize != 0 ? given.announcedSize : uint32_t(text.size()));
        ::close(fd);
    }

    static constexpr struct wl_seat_interface kSeat
    {
        &getPointer, &getKeyboard, &getTouch, &destroyResource
    };
    static constexpr struct wl_keyboard_interface kKeyboard
    {
        &destroyResource
    };
};

SeatOnlyCompositor::SeatOnlyCompositor(std::optional<Keyboard> keyboard, VirtualKeyboards virtualKeyboards)
    : m_keyboard(std::move(keyboard))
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
    wl_global_create(m_display, &wl_seat_interface, 1, this, &Requests::bindSeat);
    if (virtualKeyboards != VirtualKeyboards::NotOffered) {
        // The cast below only satisfies the void* parameter; the tables are constant and are not
        // written through it.
        const void* manager =
            virtualKeyboards == VirtualKeyboards::Refused ? &kRefusingManager : &kKeyRefusingManager;
        wl_global_create(m_display, &zwp_virtual_keyboard_manager_v1_interface, 1, const_cast<void*>(manager),
                         &bindManager);
    }
    // On success the display owns the descriptor and closes it when destroyed; on failure it is
    // still the constructor's to close. m_display stays set then, and the destructor frees it.
    if (wl_display_add_socket_fd(m_display, fd) != 0) {
        ::close(fd);
        return;
    }
    m_listening = true;
    m_thread = std::thread([this] {
        wl_event_loop* loop = wl_display_get_event_loop(m_display);
        // Once the flag is set, an idle loop ends within about one turn, because the dispatch
        // returns after kTurnMs even when no client stirs.
        while (!m_stop) {
            wl_event_loop_dispatch(loop, kTurnMs);
            // Events wait in a buffer per client; without the flush, a client could go on waiting
            // for its capabilities or keymap.
            wl_display_flush_clients(m_display);
        }
    });
}

SeatOnlyCompositor::~SeatOnlyCompositor()
{
    // The thread must have ended before the display is torn down, since both would otherwise use
    // it at once. No thread was started when the constructor returned early, hence the joinable()
    // check.
    m_stop = true;
    if (m_thread.joinable()) {
        m_thread.join();
    }
    if (m_display) {
        // wl_display_destroy does not disconnect the clients itself, so they go first, while the
        // display still exists.
        wl_display_destroy_clients(m_display);
        wl_display_destroy(m_display);
    }
}
