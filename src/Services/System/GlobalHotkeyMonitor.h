#pragma once

#include "Platform/KeyEvent.h"

#include <QObject>

#include <functional>
#include <optional>

class KeyEventSource;

// Watches one push-to-talk key in every application, this one included, and reports each press
// and each release of it. A key is watched in one of two modes:
//
//   key mode    an ordinary key; a press with Super held is not a push-to-talk press and the
//               key's first press and its release are kept from this application's own widgets;
//   flags mode  a modifier key of ModifierKeyMapping (each left/right key on its own); nothing is
//               filtered or kept from the widgets. Another key code arms nothing.
//
// Presses and releases come from the desktop's KeyEventSource, which sees every application, so
// this application's widgets only need a filter that keeps the key from them. Where the session
// lets no application watch keys (a native Wayland session), the key is still reported from this
// application's own key events, so it works at least while one of its windows has the focus.
// Every reported press is followed by exactly one reported release, whatever modifiers are held at
// the release; a release whose press was not seen (held across a stop and a new start) is reported
// as well, in key mode unless Super is held. Keyboard auto-repeat reports nothing. onDown and onUp are queued
// to the main thread; onDownPrologue runs at once, before onDown is queued (key mode only).
class GlobalHotkeyMonitor : public QObject
{
    Q_OBJECT

public:
    using Callback = std::function<void()>;

    explicit GlobalHotkeyMonitor(KeyEventSource& source, QObject* parent = nullptr);
    ~GlobalHotkeyMonitor() override;

    // Arming the configuration that is already armed changes nothing, not even the callbacks:
    // call stop() first to replace them.
    void start(quint16 keyCode, bool usesFlagsChanged, Callback onDownPrologue, Callback onDown,
               Callback onUp);
    void stop();

    std::optional<quint16> installedKeyCode() const { return m_installedKeyCode; }
    std::optional<bool> installedUsesFlags() const { return m_installedUsesFlags; }
    // Whether the key is being watched (false when stopped and for a flags-mode key outside the
    // modifier table).
    bool isWatching() const { return m_watching; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void handle(const KeyEvent& event);
    void handleKeyMode(const KeyEvent& event);
    void handleFlagsMode(const KeyEvent& event);
    void queue(const Callback& callback);
    // Key mode: whether an own widget's event of the armed key is kept from it.
    bool keepsFromWidgets(bool pressed, Qt::KeyboardModifiers modifiers);

    KeyEventSource& m_source;
    std::optional<quint16> m_installedKeyCode;
    std::optional<bool> m_installedUsesFlags;
    bool m_watching = false;
    bool m_sourceListening = false;
    QMetaObject::Connection m_connection;
    Callback m_onDownPrologue;
    Callback m_onDown;
    Callback m_onUp;
    bool m_pressReported = false;
    bool m_pressConsumed = false;
};
