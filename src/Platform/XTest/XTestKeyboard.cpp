/*
 * Finds the focused window's class and sends key events through XTEST, all on one connection. A
 * caller lets go of held modifiers first and then taps the chord. Both go through send(), which
 * records an event in the ledger before queueing it. The releases are only queued, and the XSync
 * that ends the chord pushes out whatever is still waiting.
 */
#include "Platform/XTest/XTestKeyboard.h"

#include "Platform/NativeKeyCode.h"
#include "Platform/SyntheticKeyLedger.h"
#include "Platform/X11/X11Queries.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

constexpr KeySym kModifierKeys[] = {XK_Shift_L, XK_Shift_R, XK_Control_L,        XK_Control_R,  XK_Alt_L,
                                    XK_Alt_R,   XK_Meta_L,  XK_Meta_R,           XK_Super_L,    XK_Super_R,
                                    XK_Hyper_L, XK_Hyper_R, XK_ISO_Level3_Shift, XK_Mode_switch};

bool isDown(const char keymap[32], KeyCode code)
{
    // The keymap holds one bit per key code: code 50 is byte 6, bit 2. Code 0 is what
    // XKeysymToKeycode gives for a symbol on no key.
    return code != 0 && (keymap[code / 8] & (1 << (code % 8))) != 0;
}

} // namespace

XTestKeyboard::XTestKeyboard(SyntheticKeyLedger* ledger) : m_ledger(ledger) {}

bool XTestKeyboard::isAvailable() const
{
    return m_connection.hasXTest();
}

QStringList XTestKeyboard::focusedWindowClass()
{
    if (!m_connection.display()) {
        return {};
    }
    Window window = 0;
    int revert = 0;
    XGetInputFocus(m_connection.display(), &window, &revert);
    // Focus may be None (0) or PointerRoot, neither of which is a window to query. The climb from
    // a client window ends before the root.
    while (window != 0 && window != PointerRoot) {
        const QStringList names = X11Queries::windowClass(m_connection.display(), window);
        if (!names.isEmpty()) {
            return names;
        }
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(m_connection.display(), window, &root, &parent, &children, &count) == 0) {
            return {};
        }
        if (children) {
            XFree(children);
        }
        window = parent == root ? 0 : parent;
    }
    return {};
}

void XTestKeyboard::releaseHeldModifiers()
{
    if (!isAvailable()) {
        return;
    }
    char keymap[32] = {};
    XQueryKeymap(m_connection.display(), keymap);
    for (KeySym sym : kModifierKeys) {
        const KeyCode code = XKeysymToKeycode(m_connection.display(), sym);
        if (isDown(keymap, code)) {
            send(code, false);
        }
    }
}

void XTestKeyboard::tapControlChord(char letter, bool withShift)
{
    if (!isAvailable()) {
        return;
    }
    const char name[] = {letter, '\0'};
    const KeyCode control = XKeysymToKeycode(m_connection.display(), XK_Control_L);
    const KeyCode shift = XKeysymToKeycode(m_connection.display(), XK_Shift_L);
    const KeyCode key = XKeysymToKeycode(m_connection.display(), XStringToKeysym(name));
    // Modifiers go down before the letter and up after it, so its press and release both fall
    // inside the chord.
    send(control, true);
    if (withShift) {
        send(shift, true);
    }
    send(key, true);
    send(key, false);
    if (withShift) {
        send(shift, false);
    }
    send(control, false);
    XSync(m_connection.display(), False);
}

void XTestKeyboard::send(unsigned int x11Code, bool pressed)
{
    // A symbol with no key arrives as code 0 and is dropped here; below the offset the subtraction
    // would wrap round to a wrong ledger code.
    if (x11Code < NativeKeyCode::kXkbOffset) {
        return;
    }
    if (m_ledger) {
        m_ledger->record(quint16(x11Code - NativeKeyCode::kXkbOffset), pressed);
    }
    XTestFakeKeyEvent(m_connection.display(), x11Code, pressed ? True : False, CurrentTime);
}
