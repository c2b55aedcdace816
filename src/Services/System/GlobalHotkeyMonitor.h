#pragma once

#include "Platform/KeyEvent.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <optional>

class KeyEventSource;

// Watches one push-to-talk key in every application, this one included, and reports each press
// and each release of it. A key is watched in one of two modes:
//
//   key mode    an ordinary key; a press with Super held, or with Control and Alt both held (the
//               desktop's and the companion's Control+Alt shortcuts), is not a push-to-talk press,
//               and neither is its release; the key's first reported press and its release are
//               kept from this application's own widgets;
//   flags mode  a modifier key of ModifierKeyMapping (each left/right key on its own); nothing is
//               kept from the widgets. Another key code arms nothing. The press counts once the key
//               has been held alone for kModifierHoldMs: a key or another modifier pressed sooner
//               makes it part of a shortcut (Control+C, Control+Alt+Space), and that press and its
//               release report nothing. A modifier released sooner, alone, reports its press and
//               its release together.
//
// Presses and releases come from the desktop's KeyEventSource, which sees every application, so
// this application's widgets only need a filter that keeps the key from them. Where the session
// lets no application watch keys (a native Wayland session), the key is still reported from this
// application's own key events, so it works at least while one of its windows has the focus.
// Every reported press is followed by exactly one reported release, whatever modifiers are held at
// the release; a release whose press was not seen (held across a stop and a new start) is reported
// as well, in key mode unless a shortcut's modifiers are held. Keyboard auto-repeat reports nothing. onDown
// and onUp are queued to the main thread. onDownPrologue runs at once when the key goes down as a press
// that counts or may yet count: in key mode before onDown is queued, in flags mode as the modifier goes
// down alone, before its hold has counted. onPressDropped runs at once when such a flags-mode press turns
// out to be part of a shortcut, or the monitor stops while it waits: no onDown follows that prologue.
class GlobalHotkeyMonitor : public QObject
{
    Q_OBJECT

public:
    using Callback = std::function<void()>;

    static constexpr int kModifierHoldMs = 250;

    explicit GlobalHotkeyMonitor(KeyEventSource& source, QObject* parent = nullptr);
    ~GlobalHotkeyMonitor() override;

    // Arming the configuration that is already armed changes nothing, not even the callbacks:
    // call stop() first to replace them.
    void start(quint16 keyCode, bool usesFlagsChanged, Callback onDownPrologue, Callback onDown,
               Callback onUp, Callback onPressDropped = {});
    void stop();

    std::optional<quint16> installedKeyCode() const { return m_installedKeyCode; }
    std::optional<bool> installedUsesFlags() const { return m_installedUsesFlags; }
    // Whether the key is being watched (false when stopped and for a flags-mode key outside the
    // modifier table).
    bool isWatching() const { return m_watching; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Where a press of the armed modifier stands.
    enum class ModifierPress
    {
        None,
        // Down, alone, not held long enough yet to count.
        Pending,
        Reported,
        // Another key went down before the hold counted.
        Shortcut,
    };

    void handle(const KeyEvent& event);
    void holdCounted();
    void handleKeyMode(const KeyEvent& event);
    void handleFlagsMode(const KeyEvent& event);
    void queue(const Callback& callback);
    // Key mode: whether an own widget's event of the armed key is kept from it.
    bool keepsFromWidgets(bool pressed, Qt::KeyboardModifiers modifiers);

    KeyEventSource& m_source;
    std::optional<quint16> m_installedKeyCode;
    std::optional<bool> m_installedUsesFlags;
    bool m_watching = false;
    QMetaObject::Connection m_connection;
    Callback m_onDownPrologue;
    Callback m_onDown;
    Callback m_onUp;
    Callback m_onPressDropped;
    bool m_pressReported = false;
    // Key mode: the press was refused (a shortcut), so its release reports nothing either.
    bool m_pressRefused = false;
    bool m_pressConsumed = false;
    ModifierPress m_modifierPress = ModifierPress::None;
    QTimer* m_holdTimer;
};
