#pragma once

#include "Platform/HeldModifiers.h"

#include <QList>
#include <QPoint>
#include <QString>
#include <QStringView>

#include <chrono>

// Synthetic pointer and keyboard input to other applications (XTEST on X11), and the top-level
// windows of the desktop (EWMH): what the UI actuator needs to click, type and bring an
// application to the front. Used from the main thread; no call waits for another application.
class DesktopInput
{
public:
    enum class Button
    {
        Left = 1,
        Middle = 2,
        Right = 3
    };

    struct Window
    {
        unsigned long id = 0;
        qint64 processId = 0;
        QString title;
        // The window's class name (WM_CLASS), its application's name when nothing better is known.
        QString appName;
        bool minimized = false;
        // A panel, a dock or the desktop itself (_NET_WM_WINDOW_TYPE DOCK or DESKTOP): part of the
        // desktop, not a window of an application.
        bool desktopPart = false;
    };

    virtual ~DesktopInput() = default;

    // An X display with XTEST is there.
    virtual bool isAvailable() const = 0;

    virtual void movePointer(QPoint position) = 0;
    virtual void button(Button button, bool pressed) = 0;
    // Wheel clicks: positive dy scrolls down, positive dx right; one event per line.
    virtual void wheel(int dy, int dx) = 0;

    // One key combination: the modifiers (X keysym names "Control_L", "Shift_L", "Alt_L",
    // "Super_L") held around one tap of the key keysym. Keys the user holds are let go of first
    // where the road can (see heldModifiers()). False when a keysym has no key on this keyboard.
    virtual bool pressKeys(const QList<unsigned long>& modifiers, unsigned long keysym) = 0;
    // Typing any text whatever the keyboard layout, in steps, so that the caller waits between
    // them without blocking: mapKeys() gives the characters at the start of `text` a key each for
    // a moment (as many as the keyboard has spare keys for) and answers how many UTF-16 units it
    // took, 0 when it can type nothing; typeMapped() taps those keys in order, with the modifiers
    // the user holds let go of first where the road can; unmapKeys() ends the step and gives the keys
    // back (at once, or once the typing has paused). Toolkits read a changed mapping a little later:
    // wait mappingSettle() after mapKeys() and after typeMapped() (zero when nothing needs to settle).
    virtual qsizetype mapKeys(QStringView text) = 0;
    virtual void typeMapped() = 0;
    virtual void unmapKeys() = 0;
    virtual std::chrono::milliseconds mappingSettle() const = 0;
    // After mapKeys() answered 0: whether keys become free for the text later, when the keys typed
    // on them so far have been handled (wait mappingSettle() and ask again); else it cannot be typed.
    virtual bool keysFreeLater() const { return false; }
    // Whether modifier keys the user holds would arrive with pressKeys()' and typeMapped()'s keys:
    // None where they are let go of first (XTEST does). The caller waits while they are Held
    // (HeldModifierWait).
    virtual HeldModifiers heldModifiers() { return HeldModifiers::None; }

    // Managed top-level windows, the frontmost first. A window that does not name its process
    // (_NET_WM_PID) has the process the display server knows its client by, where it knows one.
    virtual QList<Window> windows() = 0;
    // The process of the active window, found as windows() finds it; 0 when none, or when a part
    // of the desktop (a panel, the desktop itself) is active.
    virtual qint64 activeProcess() = 0;
    // The active window once it holds the keyboard focus, by the id windows() gives it; 0 when
    // none, while the focus has not reached it yet, or when the desktop does not name it.
    virtual unsigned long activeWindow() { return 0; }
    // The window windows() lists that is the given X window or holds it (a terminal may name the
    // window of its text area to the programs it runs); 0 when none does, or the desktop cannot tell.
    virtual unsigned long topLevelOf(unsigned long window)
    {
        static_cast<void>(window);
        return 0;
    }
    // Asks the window manager to activate (un-minimise, raise, focus) the window.
    virtual void activate(unsigned long window) = 0;
    // Asks the window manager to close the window politely.
    virtual void close(unsigned long window) = 0;
};
