#pragma once

#include "Platform/CopyChordSending.h"
#include "Platform/DesktopInput.h"
#include "Platform/PasteKeystrokePoster.h"

#include <QByteArray>

#include <functional>
#include <memory>

class ActiveWindowTracker;
class KeyEventSource;
struct SessionCapabilities;
class RemoteDesktopKeyboard;
class PortalSessionProbe;
class QWidget;
class SyntheticKeyLedger;
class UserDefaults;
class VirtualKeyboard;

// The paste keystroke, the copy shortcut and the UI actuator's synthetic input for the session the
// probe finds: XTEST in an X11 session; in a Wayland session whose desktop portal offers a remote
// desktop, its keyboard (started once the first window is on screen, startAfterFirstWindow(), so
// the desktop asks the user at the first start only, in a dialog above that window), with XTEST
// through XWayland for the pointer, the window list and whatever the portal does not grant; without that
// portal, where the compositor offers its virtual-keyboard protocol (wlroots), a keyboard of the
// application's own there with the compositor's keymap (else the one libxkbcommon makes), every layout of it
// typed by selecting the layout; else, where the user may write the uinput device, a uinput virtual keyboard
// for the paste and the copy shortcut, and for the UI actuator's keys by the layout of the keymap the
// compositor gives (without it, they stay XTEST's, for XWayland windows alone). Once the compositor's
// keyboard closes, XTEST takes over for XWayland windows. The copy shortcut goes only to an application in
// front the tracker `front` knows and that is no terminal. A road refused or lost reaches the probe (the
// portal's keyboard refused, its portal failed or gone, its session closed by the desktop; the
// compositor's keyboard refused or closed; a uinput device that cannot be made), and typingRoute() then
// names XTEST's road, which the paste takes, so the permission rows say it. The process in front is the
// one `front` names (native Wayland windows included), else the X server's. Where the desktop reads the
// keys together with the modifier keys the user holds (the portal's keyboard, uinput), `userKeys` (the
// push-to-talk key's source) tells which are held, so the keys wait until they are up.
class SessionInput
{
public:
    // How the keyboards of the application's own are made.
    struct Keyboards
    {
        // The compositor's virtual keyboard with this keymap; `closed` is called once its connection
        // breaks. None (logged) where the compositor refuses it.
        std::function<std::unique_ptr<VirtualKeyboard>(const QByteArray& keymap,
                                                       std::function<void()> closed)>
            compositor;
        // A uinput virtual keyboard; none where the device cannot be made.
        std::function<std::unique_ptr<VirtualKeyboard>()> uinput;
    };
    // The compositor's and the kernel's own.
    static Keyboards systemKeyboards();

    SessionInput(PortalSessionProbe& probe, UserDefaults& defaults, SyntheticKeyLedger* ledger,
                 const ActiveWindowTracker& front, const KeyEventSource* userKeys);
    SessionInput(PortalSessionProbe& probe, UserDefaults& defaults, SyntheticKeyLedger* ledger,
                 const ActiveWindowTracker& front, const KeyEventSource* userKeys,
                 const Keyboards& keyboards);
    ~SessionInput();

    std::unique_ptr<PasteKeystrokePoster> takePasteKeystrokes() { return std::move(m_paste); }
    std::unique_ptr<DesktopInput> takeDesktopInput() { return std::move(m_input); }
    // The copy shortcut that reads a selection, on the same keyboard as the paste.
    std::unique_ptr<CopyChordSending> takeCopyChord() { return std::move(m_copy); }

    // Starts the desktop portal's keyboard, where the session types through it. The desktop may ask
    // the user first, in a dialog of its own: started before the first window is on screen, that
    // dialog opened behind it. The window is named to the portal as the dialog's parent where it is
    // an X window (XWayland); a native Wayland window is not, as the portal knows one only by a
    // handle the compositor exports for it. Until the keyboard is started the paste, the copy
    // shortcut and the typing go through XTEST (XWayland windows only).
    void startAfterFirstWindow(const QWidget& window);

private:
    void takePortalKeyboard(PortalSessionProbe& probe, UserDefaults& defaults, SyntheticKeyLedger* ledger,
                            const ActiveWindowTracker& front, const KeyEventSource* userKeys);
    // False when the compositor's keyboard cannot be made: the probe is told.
    bool takeCompositorKeyboard(PortalSessionProbe& probe, const Keyboards& keyboards,
                                SyntheticKeyLedger* ledger, const ActiveWindowTracker& front);
    // False when the uinput keyboard cannot be made: the probe is told.
    bool takeUinputKeyboard(PortalSessionProbe& probe, const Keyboards& keyboards, SyntheticKeyLedger* ledger,
                            const ActiveWindowTracker& front, const KeyEventSource* userKeys);

    std::unique_ptr<RemoteDesktopKeyboard> m_keyboard;
    std::unique_ptr<VirtualKeyboard> m_virtualKeyboard;
    std::unique_ptr<VirtualKeyboard> m_portalKeys;
    std::unique_ptr<DesktopInput> m_x11Input;
    std::unique_ptr<PasteKeystrokePoster> m_paste;
    std::unique_ptr<DesktopInput> m_input;
    std::unique_ptr<CopyChordSending> m_copy;
};
