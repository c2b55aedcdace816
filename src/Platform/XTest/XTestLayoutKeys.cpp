/*
 * Builds a table from characters to key strokes by translating the key codes that are not skipped,
 * under a given group and locked modifiers, first alone and then with Shift. Lookups then use the
 * table without asking the server. A table holds just for the state it was read with, so a caller
 * compares currentState() with state() and reads again when they differ.
 */
#include "Platform/XTest/XTestLayoutKeys.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <xkbcommon/xkbcommon.h>

namespace {

// The character a key's symbol types; 0 for keypad keys, control characters and symbols that type none.
char32_t characterOf(KeySym sym)
{
    // Return's own code point is a carriage return, which the control check below would drop, as
    // it would a tab, so both are answered first.
    if (sym == XK_Return) {
        return U'\n';
    }
    if (sym == XK_Tab) {
        return U'\t';
    }
    if (sym >= XK_KP_Space && sym <= XK_KP_9) {
        return 0;
    }
    const char32_t character = xkb_keysym_to_utf32(xkb_keysym_t(sym));
    const bool control = character < 0x20 || (character >= 0x7f && character < 0xa0);
    return control ? 0 : character;
}

} // namespace

std::optional<XTestLayoutKeys::State> XTestLayoutKeys::currentState(Display* display)
{
    XkbStateRec state{};
    if (!display || XkbGetState(display, XkbUseCoreKbd, &state) != Success) {
        return std::nullopt;
    }
    return State{state.group, state.locked_mods};
}

std::optional<XTestLayoutKeys> XTestLayoutKeys::read(Display* display, State state,
                                                     const QList<unsigned int>& skipped)
{
    XkbDescPtr keyboard = XkbGetMap(display, XkbKeyTypesMask | XkbKeySymsMask, XkbUseCoreKbd);
    if (!keyboard) {
        return std::nullopt;
    }
    XTestLayoutKeys layout;
    layout.m_state = state;
    const bool hasShift = XKeysymToKeycode(display, XK_Shift_L) != 0;
    // Every key alone first, then with Shift: a character on a key of its own is typed without Shift.
    for (const bool shift : {false, true}) {
        if (shift && !hasShift) {
            break;
        }
        // Packs modifiers and group into one core state: Shift in group 1 gives 0x2001. With Caps
        // Lock locked, an ordinary letter key alone yields the capital, so 'A' is stored without
        // Shift and 'a' with it.
        const unsigned int modifiers =
            XkbBuildCoreState(state.lockedModifiers | (shift ? ShiftMask : 0), state.group);
        for (int code = keyboard->min_key_code; code <= keyboard->max_key_code; ++code) {
            if (skipped.contains(unsigned(code))) {
                continue;
            }
            unsigned int consumed = 0;
            KeySym sym = NoSymbol;
            if (!XkbTranslateKeyCode(keyboard, KeyCode(code), modifiers, &consumed, &sym)) {
                continue;
            }
            const char32_t character = characterOf(sym);
            // The first key found wins: a space typed by a key alone is not replaced by the same
            // key with Shift in the second pass.
            if (character != 0 && !layout.m_characters.contains(character)) {
                layout.m_characters.insert(character, {unsigned(code), shift});
            }
        }
    }
    XkbFreeKeyboard(keyboard, 0, True);
    return layout;
}

std::optional<XTestLayoutKeys::Stroke> XTestLayoutKeys::character(char32_t character) const
{
    const auto found = m_characters.constFind(character);
    if (found == m_characters.constEnd()) {
        return std::nullopt;
    }
    return *found;
}
