/*
 * Types keys into a Wayland compositor through a virtual keyboard, mirroring their effect in a
 * local XKB state. create() connects, and bind() runs the handshake: globals, keymap, first
 * modifiers, then a second roundtrip that shows whether the compositor accepted them. From then on
 * key() and selectLayout() update the local state and send what follows from it, while a socket
 * notifier drives dispatch(). A broken connection goes through fail(), which disconnects and
 * signals; m_display is null afterwards, and the calls that type or select check it.
 */
#include "Platform/Wayland/CompositorVirtualKeyboard.h"

#include "Core/Base/LogCategory.h"
#include "Platform/Wayland/CompositorGlobals.h"
#include "Platform/Wayland/WaylandRoundtrip.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QSocketNotifier>

#include <virtual-keyboard-unstable-v1-client-protocol.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>

KESTRO_LOGGING_CATEGORY(lcVirtualKeyboard, "VirtualKeyboard")

namespace {

// Linux input key codes are XKB key codes less this.
constexpr xkb_keycode_t kEvdevOffset = 8;

wl_display* connectTo(const QString& display)
{
    const QByteArray name = QFile::encodeName(display);
    return wl_display_connect(display.isEmpty() ? nullptr : name.constData());
}

// The globals a registry announced that the keyboard needs, bound as they come.
struct Globals
{
    wl_seat* seat = nullptr;
    zwp_virtual_keyboard_manager_v1* manager = nullptr;

    // The first manager and the first seat are kept and later ones ignored, so no bound proxy is
    // overwritten and lost. Both are bound at version 1, the lowest a compositor can announce.
    static void global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t)
    {
        Globals& globals = *static_cast<Globals*>(data);
        if (std::strcmp(interface, zwp_virtual_keyboard_manager_v1_interface.name) == 0 && !globals.manager) {
            globals.manager = static_cast<zwp_virtual_keyboard_manager_v1*>(
                wl_registry_bind(registry, name, &zwp_virtual_keyboard_manager_v1_interface, 1));
        } else if (std::strcmp(interface, wl_seat_interface.name) == 0 && !globals.seat) {
            globals.seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
        }
    }

    static void globalRemove(void*, wl_registry*, uint32_t) {}

    static constexpr wl_registry_listener kListener{&global, &globalRemove};
};

} // namespace

QString CompositorVirtualKeyboard::describe(Failure failure)
{
    switch (failure) {
    case Failure::NoCompositor:
        return QStringLiteral("no Wayland compositor answers");
    case Failure::NoManager:
        return QStringLiteral("the compositor offers no virtual-keyboard protocol");
    case Failure::NoSeat:
        return QStringLiteral("the compositor offers no seat");
    case Failure::BadKeymap:
        return QStringLiteral("the keymap cannot be compiled or handed to the compositor");
    case Failure::Refused:
        return QStringLiteral("the compositor refused the virtual keyboard");
    case Failure::Unanswered:
        return QStringLiteral("the compositor did not answer within the ceiling");
    case Failure::ConnectionLost:
        return QStringLiteral("the connection to the compositor broke");
    }
    return {};
}

bool CompositorVirtualKeyboard::offered(const QString& display, std::chrono::milliseconds ceiling)
{
    // No answer counts as an empty set, hence as not offered.
    return offeredAmong(CompositorGlobals::read(display, ceiling).value_or(QSet<QByteArray>()));
}

bool CompositorVirtualKeyboard::offeredAmong(const QSet<QByteArray>& interfaces)
{
    return interfaces.contains(QByteArray(zwp_virtual_keyboard_manager_v1_interface.name));
}

Result<std::unique_ptr<CompositorVirtualKeyboard>, CompositorVirtualKeyboard::Failure>
CompositorVirtualKeyboard::create(const QByteArray& keymap, const QString& display,
                                  std::chrono::milliseconds ceiling)
{
    wl_display* connection = connectTo(display);
    if (!connection) {
        qCInfo(lcVirtualKeyboard) << "No virtual keyboard:"
                                  << qUtf8Printable(describe(Failure::NoCompositor));
        return makeError(Failure::NoCompositor);
    }
    // The object owns the connection from here, so a failure in bind() needs no cleanup of its
    // own: the destructor releases whatever had been made.
    std::unique_ptr<CompositorVirtualKeyboard> keyboard(new CompositorVirtualKeyboard(connection));
    if (const std::optional<Failure> failure = keyboard->bind(keymap, ceiling)) {
        qCWarning(lcVirtualKeyboard) << "No virtual keyboard:" << qUtf8Printable(describe(*failure));
        return makeError(*failure);
    }
    qCInfo(lcVirtualKeyboard) << "The compositor's virtual keyboard is open with a keymap of"
                              << xkb_keymap_num_layouts(keyboard->m_keymap) << "layouts";
    return keyboard;
}

CompositorVirtualKeyboard::CompositorVirtualKeyboard(wl_display* display) : m_display(display) {}

CompositorVirtualKeyboard::~CompositorVirtualKeyboard()
{
    disconnectFromCompositor();
    xkb_state_unref(m_state);
    xkb_keymap_unref(m_keymap);
    xkb_context_unref(m_context);
}

std::optional<CompositorVirtualKeyboard::Failure>
CompositorVirtualKeyboard::bind(const QByteArray& keymap, std::chrono::milliseconds ceiling)
{
    // Both roundtrips share it: if the first takes 300 ms of 1000, the second has 700 left.
    const QDeadlineTimer deadline(ceiling);
    Globals globals;
    m_registry = wl_display_get_registry(m_display);
    wl_registry_add_listener(m_registry, &Globals::kListener, &globals);
    const bool answered = WaylandRoundtrip::within(m_display, deadline);
    // Handed over before the answer is checked, so the destructor also releases what was bound
    // before a timeout.
    m_seat = globals.seat;
    m_manager = globals.manager;
    if (!answered) {
        return connectionFailure().value_or(Failure::Unanswered);
    }
    if (!m_manager) {
        return Failure::NoManager;
    }
    if (!m_seat) {
        return Failure::NoSeat;
    }
    // Compiled before the keyboard is requested, so text that xkbcommon rejects is not sent.
    if (const std::optional<Failure> failure = compile(keymap)) {
        return failure;
    }
    m_keyboard = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(m_manager, m_seat);
    // The protocol wants a keymap before any key or modifiers request; sending those first is a
    // protocol error.
    if (!shareKeymap(keymap)) {
        return Failure::BadKeymap;
    }
    sendModifiers();
    // A refusal arrives as a protocol error, which shows only once it has been read back; without
    // this wait create() could return a keyboard about to close.
    if (!WaylandRoundtrip::within(m_display, deadline)) {
        return connectionFailure().value_or(Failure::Unanswered);
    }
    m_notifier = new QSocketNotifier(wl_display_get_fd(m_display), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &CompositorVirtualKeyboard::dispatch);
    return std::nullopt;
}

std::optional<CompositorVirtualKeyboard::Failure> CompositorVirtualKeyboard::compile(const QByteArray& keymap)
{
    // The flags keep system include paths and XKB environment variables out, so the text has to be
    // complete in itself.
    m_context = xkb_context_new(
        xkb_context_flags(XKB_CONTEXT_NO_DEFAULT_INCLUDES | XKB_CONTEXT_NO_ENVIRONMENT_NAMES));
    if (!m_context) {
        return Failure::BadKeymap;
    }
    m_keymap = xkb_keymap_new_from_buffer(m_context, keymap.constData(), std::size_t(keymap.size()),
                                          XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
    m_state = m_keymap ? xkb_state_new(m_keymap) : nullptr;
    return m_state ? std::nullopt : std::optional(Failure::BadKeymap);
}

// The keymap goes to the compositor as a sealed file in memory holding the text and its closing NUL.
bool CompositorVirtualKeyboard::shareKeymap(const QByteArray& keymap)
{
    const int fd = ::memfd_create("kestro-keymap", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0) {
        qCWarning(lcVirtualKeyboard) << "The keymap's file cannot be made:" << std::strerror(errno);
        return false;
    }
    // The size sent to the compositor counts the NUL: a keymap of 5000 bytes is announced as 5001.
    const QByteArray text = keymap + '\0';
    qsizetype written = 0;
    // write() may take only part of the text, so each turn resumes after what was taken; an
    // interrupted call is retried.
    while (written < text.size()) {
        const ssize_t wrote = ::write(fd, text.constData() + written, std::size_t(text.size() - written));
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        if (wrote <= 0) {
            qCWarning(lcVirtualKeyboard) << "The keymap's file cannot be written:" << std::strerror(errno);
            ::close(fd);
            return false;
        }
        written += wrote;
    }
    ::fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL);
    // The request carries a duplicate of the descriptor.
    zwp_virtual_keyboard_v1_keymap(m_keyboard, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd, quint32(text.size()));
    ::close(fd);
    return true;
}

bool CompositorVirtualKeyboard::key(quint16 keyCode, bool pressed)
{
    if (!m_display || keyCode == 0 || keyCode > kLastKey) {
        return false;
    }
    // The request carries the Linux code and the XKB state wants it 8 higher: left Shift is 42 in
    // one and 50 in the other. The state is updated before sendModifiers() reads it, so pressing
    // Shift sends the key and then the changed modifiers, while a plain letter sends the key
    // alone.
    xkb_state_update_key(m_state, keyCode + kEvdevOffset, pressed ? XKB_KEY_DOWN : XKB_KEY_UP);
    zwp_virtual_keyboard_v1_key(m_keyboard, nextTime(), keyCode,
                                pressed ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
    sendModifiers();
    return flush();
}

bool CompositorVirtualKeyboard::selectLayout(quint32 layout)
{
    if (!m_display || layout >= xkb_keymap_num_layouts(m_keymap)) {
        return false;
    }
    if (xkb_state_serialize_layout(m_state, XKB_STATE_LAYOUT_EFFECTIVE) == layout) {
        return true;
    }
    // The modifiers are written back as they were, so a held Shift stays held. The effective
    // layout is the sum of the depressed, latched and locked ones; with the first two at 0,
    // locking layout 1 makes 1 effective.
    xkb_state_update_mask(m_state, xkb_state_serialize_mods(m_state, XKB_STATE_MODS_DEPRESSED),
                          xkb_state_serialize_mods(m_state, XKB_STATE_MODS_LATCHED),
                          xkb_state_serialize_mods(m_state, XKB_STATE_MODS_LOCKED), 0, 0, layout);
    sendModifiers();
    return flush();
}

void CompositorVirtualKeyboard::sendModifiers()
{
    const SentModifiers state{xkb_state_serialize_mods(m_state, XKB_STATE_MODS_DEPRESSED),
                              xkb_state_serialize_mods(m_state, XKB_STATE_MODS_LATCHED),
                              xkb_state_serialize_mods(m_state, XKB_STATE_MODS_LOCKED),
                              xkb_state_serialize_layout(m_state, XKB_STATE_LAYOUT_EFFECTIVE)};
    // m_sent is empty until the first send, so bind()'s call goes out even when every value is 0.
    if (m_sent == state) {
        return;
    }
    zwp_virtual_keyboard_v1_modifiers(m_keyboard, state.depressed, state.latched, state.locked, state.layout);
    m_sent = state;
}

quint32 CompositorVirtualKeyboard::nextTime()
{
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    // Two keys within one millisecond still get different times: after 5000, a clock still at 5000
    // gives 5001.
    m_time = std::max(m_time + 1, quint32(now.count()));
    return m_time;
}

bool CompositorVirtualKeyboard::flush()
{
    // A full socket keeps the rest queued for the next flush; the compositor reads it.
    if (wl_display_flush(m_display) < 0 && errno != EAGAIN) {
        fail(connectionFailure().value_or(Failure::ConnectionLost));
        return false;
    }
    return true;
}

std::optional<CompositorVirtualKeyboard::Failure> CompositorVirtualKeyboard::connectionFailure() const
{
    const int error = wl_display_get_error(m_display);
    if (error == 0) {
        return std::nullopt;
    }
    // EPROTO marks an error the compositor sent itself; with any other code there are no protocol
    // details to read.
    if (error != EPROTO) {
        return Failure::ConnectionLost;
    }
    const wl_interface* interface = nullptr;
    uint32_t id = 0;
    const uint32_t code = wl_display_get_protocol_error(m_display, &interface, &id);
    qCWarning(lcVirtualKeyboard) << "The compositor sent protocol error" << code << "on"
                                 << (interface ? interface->name : "the display");
    return Failure::Refused;
}

void CompositorVirtualKeyboard::dispatch()
{
    if (!m_display) {
        return;
    }
    // libwayland grants a read only while the queue is empty, so events already queued are
    // dispatched until it does.
    while (wl_display_prepare_read(m_display) != 0) {
        if (wl_display_dispatch_pending(m_display) < 0) {
            fail(connectionFailure().value_or(Failure::ConnectionLost));
            return;
        }
    }
    pollfd readable{wl_display_get_fd(m_display), POLLIN, 0};
    // The zero timeout keeps the main thread from waiting. A granted read must be carried out or
    // cancelled, so finding nothing cancels it.
    if (::poll(&readable, 1, 0) <= 0) {
        wl_display_cancel_read(m_display);
        return;
    }
    if (wl_display_read_events(m_display) < 0 || wl_display_dispatch_pending(m_display) < 0) {
        fail(connectionFailure().value_or(Failure::ConnectionLost));
    }
}

void CompositorVirtualKeyboard::fail(Failure failure)
{
    qCWarning(lcVirtualKeyboard) << "The virtual keyboard closed:" << qUtf8Printable(describe(failure))
                                 << "- nothing is typed into native Wayland windows any more";
    // The order matters to receivers of closed(): when it is emitted, failure() has the reason and
    // isOpen() is false.
    m_failure = failure;
    disconnectFromCompositor();
    Q_EMIT closed(failure);
}

void CompositorVirtualKeyboard::disconnectFromCompositor()
{
    // The destructor comes here again after fail() and then finds nothing to do.
    if (!m_display) {
        return;
    }
    // The notifier may be the one whose signal is being handled.
    if (m_notifier) {
        // Silenced at once because wl_display_disconnect() closes the descriptor it watches; its
        // deletion waits for the event loop.
        m_notifier->setEnabled(false);
        m_notifier->deleteLater();
        m_notifier = nullptr;
    }
    if (m_keyboard) {
        zwp_virtual_keyboard_v1_destroy(m_keyboard);
    }
    if (m_manager) {
        zwp_virtual_keyboard_manager_v1_destroy(m_manager);
    }
    if (m_seat) {
        wl_seat_destroy(m_seat);
    }
    if (m_registry) {
        wl_registry_destroy(m_registry);
    }
    m_keyboard = nullptr;
    m_manager = nullptr;
    m_seat = nullptr;
    m_registry = nullptr;
    // Disconnecting does not send what is still queued, so the destroy requests are pushed out
    // first.
    wl_display_flush(m_display);
    wl_display_disconnect(m_display);
    m_display = nullptr;
}
