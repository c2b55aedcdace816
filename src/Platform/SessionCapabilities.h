#pragma once

#include <QString>

// What the graphical session allows this application to do with other applications.
struct SessionCapabilities
{
    enum class SessionType
    {
        X11,
        Wayland,
        Unknown,
    };

    // How the push-to-talk key is seen in every application.
    enum class KeyRoute
    {
        X11,
        // The desktop portal's global shortcuts: the desktop itself reports the key's press and release.
        GlobalShortcutsPortal,
        // The keyboards' evdev devices, read directly (the user is in the `input` group).
        Evdev,
        None,
    };

    // How keys and text are typed into the application in front.
    enum class TypingRoute
    {
        // XTEST: every window of an X11 session, XWayland windows alone in a Wayland one.
        X11,
        // The desktop portal's remote desktop keyboard.
        RemoteDesktopPortal,
        // The compositor's virtual-keyboard protocol (wlroots compositors).
        VirtualKeyboardProtocol,
        // A uinput virtual keyboard of the application's own.
        Uinput,
        None,
    };

    SessionType sessionType = SessionType::Unknown;
    // An X server is reachable ($DISPLAY); under Wayland this is XWayland.
    bool x11Display = false;
    // The XTEST extension: synthetic key strokes (the paste keystroke).
    bool xTest = false;
    // XInput 2 raw events: observing keys in every application.
    bool xInput2 = false;
    // A Wayland compositor is reachable ($WAYLAND_DISPLAY).
    bool waylandDisplay = false;
    // The versions of the desktop portal's interfaces on the session bus; 0 where one is missing.
    uint globalShortcutsPortal = 0;
    uint remoteDesktopPortal = 0;
    uint screenCastPortal = 0;
    // The portal's remote desktop keyboard was refused, the portal failed or went, or the desktop
    // closed its session, after the start.
    bool remoteDesktopDeclined = false;
    // The portal's global shortcuts were refused, or the portal failed, went or left a request
    // unanswered, after the start.
    bool globalShortcutsDeclined = false;
    // The portal's global shortcuts are not bound yet: the user has not been asked, or changed
    // the keys without binding them; the permission rows say where to bind them.
    bool globalShortcutsUnbound = false;
    // At least one keyboard's evdev device may be read (/dev/input/event*).
    bool evdevReadable = false;
    // The kernel's uinput device may be written: a virtual keyboard of the application's own types
    // into every application.
    bool uinputWritable = false;
    // The compositor offers its virtual-keyboard protocol: a keyboard of the application's own,
    // with its own keymap and layout, types into every application.
    bool virtualKeyboardProtocol = false;
    // The compositor's virtual keyboard was refused, or its connection broke, after the start.
    bool virtualKeyboardLost = false;
    // The uinput device, though writable, could not be made into a keyboard at the start.
    bool uinputRefused = false;
    // The compositor is built on wlroots (Sway, cage...): its XWayland window manager gives every
    // window it maps the keyboard and places windows its own way.
    bool wlrootsCompositor = false;

    bool isWayland() const { return sessionType == SessionType::Wayland; }

    KeyRoute keyRoute() const
    {
        if (!isWayland()) {
            return x11Display && xInput2 ? KeyRoute::X11 : KeyRoute::None;
        }
        if (globalShortcutsPortal > 0 && !globalShortcutsDeclined) {
            return KeyRoute::GlobalShortcutsPortal;
        }
        return evdevReadable ? KeyRoute::Evdev : KeyRoute::None;
    }

    // The first a Wayland session offers of the portal's remote desktop keyboard, the compositor's
    // virtual keyboard and the uinput one, else XTEST (under Wayland into XWayland windows only).
    // A portal's or compositor's keyboard that was refused or lost, or a uinput device that could
    // not be made, leaves the keys to XTEST: its road is named then (none without an X server).
    TypingRoute typingRoute() const
    {
        if (isWayland() && remoteDesktopPortal > 0) {
            return remoteDesktopDeclined ? xTestRoute() : TypingRoute::RemoteDesktopPortal;
        }
        if (isWayland() && virtualKeyboardProtocol) {
            return virtualKeyboardLost ? xTestRoute() : TypingRoute::VirtualKeyboardProtocol;
        }
        if (isWayland() && uinputWritable && !uinputRefused) {
            return TypingRoute::Uinput;
        }
        return xTestRoute();
    }
    bool canSynthesizeInput() const { return typingRoute() != TypingRoute::None; }
    // A portal's shortcuts not bound yet still count: the application binds them itself (the
    // first-run wizard's key step comes after its permission step).
    bool canObserveKeys() const { return keyRoute() != KeyRoute::None; }
    // On Wayland the X server sees only XWayland clients, so neither holds for native windows.
    bool coversWholeDesktop() const { return sessionType == SessionType::X11; }

private:
    TypingRoute xTestRoute() const { return x11Display && xTest ? TypingRoute::X11 : TypingRoute::None; }
};
