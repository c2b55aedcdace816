#pragma once

#include "Core/Base/Result.h"
#include "Platform/VirtualKeyboard.h"

#include <QByteArray>
#include <QObject>
#include <QSet>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

struct wl_display;
struct wl_registry;
struct wl_seat;
struct xkb_context;
struct xkb_keymap;
struct xkb_state;
struct zwp_virtual_keyboard_manager_v1;
struct zwp_virtual_keyboard_v1;
class QSocketNotifier;

// A keyboard of the application's own made through the Wayland compositor's virtual-keyboard
// protocol, which wlroots compositors (Sway among them) offer every client without a privilege: its
// keys reach the focused window, native Wayland windows included. It gives the compositor its own
// keymap (the session's, so keys mean what the user's layouts say) and its own modifier state with
// the layout selected, kept in a state of that keymap as its keys go down and up: a key is read in
// the layout the keyboard selected, whichever the user has switched to on their own keyboard. A
// connection of its own to the compositor, served on the main thread's event loop; the compositor
// refusing the keyboard or the connection breaking closes it, with the reason logged and
// signalled. Main thread only.
class CompositorVirtualKeyboard : public QObject, public VirtualKeyboard
{
    Q_OBJECT

public:
    // Why there is no keyboard, or why it closed.
    enum class Failure
    {
        // No Wayland compositor answers on the display.
        NoCompositor,
        // The compositor does not offer the virtual-keyboard protocol (GNOME, KDE).
        NoManager,
        NoSeat,
        // The keymap does not compile, or cannot be handed to the compositor.
        BadKeymap,
        // The compositor ended the connection with a protocol error (it refused the keyboard).
        Refused,
        // The compositor did not answer within the ceiling.
        Unanswered,
        // The connection to the compositor broke (it ended).
        ConnectionLost,
    };
    Q_ENUM(Failure)

    // The longest making the keyboard waits for the compositor.
    static constexpr std::chrono::milliseconds kCeiling{1000};

    // The sentence the log gives a failure.
    static QString describe(Failure failure);

    // Whether the compositor (a socket name or full path; empty: $WAYLAND_DISPLAY) offers the
    // virtual-keyboard protocol, asked within the ceiling.
    static bool offered(const QString& display = {}, std::chrono::milliseconds ceiling = kCeiling);
    // Whether the protocol is among the interfaces a compositor announced (CompositorGlobals).
    static bool offeredAmong(const QSet<QByteArray>& interfaces);
    // Makes the keyboard on the compositor's first seat with the keymap's XKB text and waits until
    // the compositor took it; why not, else.
    static Result<std::unique_ptr<CompositorVirtualKeyboard>, Failure>
    create(const QByteArray& keymap, const QString& display = {},
           std::chrono::milliseconds ceiling = kCeiling);
    ~CompositorVirtualKeyboard() override;
    CompositorVirtualKeyboard(const CompositorVirtualKeyboard&) = delete;
    CompositorVirtualKeyboard& operator=(const CompositorVirtualKeyboard&) = delete;

    bool isOpen() const override { return m_display != nullptr; }
    bool key(quint16 keyCode, bool pressed) override;
    // The compositor keeps the keyboard's state apart from the user's keyboards: a Shift held
    // there does not reach its keys.
    bool sharesUserModifiers() const override { return false; }
    bool choosesLayout() const override { return true; }
    bool selectLayout(quint32 layout) override;

    // Why the keyboard closed; none while it is open.
    std::optional<Failure> failure() const { return m_failure; }

Q_SIGNALS:
    // The compositor refused the keyboard or the connection went: it takes no key any more.
    void closed(CompositorVirtualKeyboard::Failure failure);

private:
    explicit CompositorVirtualKeyboard(wl_display* display);

    std::optional<Failure> bind(const QByteArray& keymap, std::chrono::milliseconds ceiling);
    std::optional<Failure> compile(const QByteArray& keymap);
    bool shareKeymap(const QByteArray& keymap);
    // The compositor's verdict on the connection once it has an error; none while it has none.
    std::optional<Failure> connectionFailure() const;
    void dispatch();
    // Sends the requests queued; false (and closed) when the connection broke.
    bool flush();
    // Sends the keymap state's modifiers and layout where they changed since they were last sent.
    void sendModifiers();
    quint32 nextTime();
    void fail(Failure failure);
    void disconnectFromCompositor();

    struct Events;
    friend struct Events;

    struct SentModifiers
    {
        quint32 depressed = 0;
        quint32 latched = 0;
        quint32 locked = 0;
        quint32 layout = 0;

        bool operator==(const SentModifiers&) const = default;
    };

    wl_display* m_display;
    wl_registry* m_registry = nullptr;
    wl_seat* m_seat = nullptr;
    zwp_virtual_keyboard_manager_v1* m_manager = nullptr;
    zwp_virtual_keyboard_v1* m_keyboard = nullptr;
    QSocketNotifier* m_notifier = nullptr;
    xkb_context* m_context = nullptr;
    xkb_keymap* m_keymap = nullptr;
    xkb_state* m_state = nullptr;
    std::optional<SentModifiers> m_sent;
    // The last key's time, in milliseconds of the monotonic clock; each key's is later.
    quint32 m_time = 0;
    std::optional<Failure> m_failure;
};
