#include "Platform/Wayland/SessionKeymap.h"

#include "Core/Base/LogCategory.h"
#include "Platform/Wayland/WaylandRoundtrip.h"

#include <QDeadlineTimer>
#include <QFile>

#include <wayland-client.h>

#include <cstring>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

KESTRO_LOGGING_CATEGORY(lcKeymap, "Keymap")

namespace {

// What the compositor answered so far; the objects are destroyed with the connection.
struct Reading
{
    wl_seat* seat = nullptr;
    wl_keyboard* keyboard = nullptr;
    bool hasKeyboard = false;
    bool keymapSeen = false;
    std::optional<QByteArray> keymap;
    // Why the keymap is none, once known.
    QString refusal;
};

// The keymap's text from the file the compositor shares: mapped read-only, its announced size
// checked against the file's.
std::optional<QByteArray> mappedText(int fd, quint32 size)
{
    struct stat status
    {};
    if (size == 0 || size > SessionKeymap::kMaxKeymapBytes || ::fstat(fd, &status) != 0 ||
        status.st_size < off_t(size)) {
        return std::nullopt;
    }
    void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (mapped == MAP_FAILED) {
        return std::nullopt;
    }
    const char* text = static_cast<const char*>(mapped);
    // The text ends at its NUL (the size counts it).
    QByteArray bytes(text, qsizetype(::strnlen(text, size)));
    ::munmap(mapped, size);
    return bytes;
}

struct Events
{
    static Reading& reading(void* data) { return *static_cast<Reading*>(data); }

    static void global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t)
    {
        Reading& state = reading(data);
        if (std::strcmp(interface, wl_seat_interface.name) != 0 || state.seat) {
            return;
        }
        state.seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
        wl_seat_add_listener(state.seat, &kSeat, data);
    }

    static void globalRemove(void*, wl_registry*, uint32_t) {}

    static void capabilities(void* data, wl_seat*, uint32_t capabilities)
    {
        Reading& state = reading(data);
        state.hasKeyboard = (capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
    }

    static void seatName(void*, wl_seat*, const char*) {}

    static void keymap(void* data, wl_keyboard*, uint32_t format, int32_t fd, uint32_t size)
    {
        Reading& state = reading(data);
        state.keymapSeen = true;
        const bool xkb = format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1;
        state.keymap = xkb ? mappedText(fd, size) : std::nullopt;
        ::close(fd);
        if (!xkb) {
            state.refusal = QStringLiteral("the keyboard's keymap is not an XKB keymap");
        } else if (!state.keymap) {
            state.refusal = QStringLiteral("the keyboard's keymap of %1 bytes cannot be read").arg(size);
        } else {
            state.refusal.clear();
        }
    }

    static void enter(void*, wl_keyboard*, uint32_t, wl_surface*, wl_array*) {}
    static void leave(void*, wl_keyboard*, uint32_t, wl_surface*) {}
    static void key(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t) {}
    static void modifiers(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {}
    static void repeatInfo(void*, wl_keyboard*, int32_t, int32_t) {}

    static constexpr wl_registry_listener kRegistry{&global, &globalRemove};
    static constexpr wl_seat_listener kSeat{&capabilities, &seatName};
    static constexpr wl_keyboard_listener kKeyboard{&keymap, &enter, &leave, &key, &modifiers, &repeatInfo};
};

// Binds the first seat and takes its keyboard's keymap into the state; why there is none, else empty.
QString takeKeymap(wl_display* display, Reading& state, const QDeadlineTimer& deadline)
{
    const QString late = QStringLiteral("the compositor did not answer within the ceiling");
    // The globals first, then the seat's capabilities that its binding brings.
    if (!WaylandRoundtrip::within(display, deadline)) {
        return late;
    }
    if (!state.seat) {
        return QStringLiteral("the compositor offers no seat");
    }
    if (!WaylandRoundtrip::within(display, deadline)) {
        return late;
    }
    if (!state.hasKeyboard) {
        return QStringLiteral("the seat has no keyboard");
    }
    state.keyboard = wl_seat_get_keyboard(state.seat);
    wl_keyboard_add_listener(state.keyboard, &Events::kKeyboard, &state);
    if (!WaylandRoundtrip::within(display, deadline)) {
        return late;
    }
    if (!state.keymapSeen) {
        return QStringLiteral("the keyboard sent no keymap");
    }
    return state.refusal;
}

} // namespace

std::optional<QByteArray> SessionKeymap::read(const QString& display, std::chrono::milliseconds ceiling)
{
    const QDeadlineTimer deadline(ceiling);
    const QByteArray name = QFile::encodeName(display);
    wl_display* connection = wl_display_connect(display.isEmpty() ? nullptr : name.constData());
    if (!connection) {
        qCInfo(lcKeymap) << "No keymap: no Wayland compositor answers";
        return std::nullopt;
    }
    Reading state;
    wl_registry* registry = wl_display_get_registry(connection);
    wl_registry_add_listener(registry, &Events::kRegistry, &state);
    const QString refusal = takeKeymap(connection, state, deadline);
    if (state.keyboard) {
        wl_keyboard_destroy(state.keyboard);
    }
    if (state.seat) {
        wl_seat_destroy(state.seat);
    }
    wl_registry_destroy(registry);
    wl_display_disconnect(connection);
    if (!refusal.isEmpty()) {
        qCInfo(lcKeymap) << "No keymap:" << qUtf8Printable(refusal);
        return std::nullopt;
    }
    qCInfo(lcKeymap) << "The compositor's keymap read:" << state.keymap->size() << "bytes";
    return state.keymap;
}
