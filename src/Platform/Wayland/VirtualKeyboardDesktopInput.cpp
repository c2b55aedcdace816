/*
 * Turns key combinations and text into key codes of one layout and plays them on the virtual
 * keyboard, or passes the call to the X11 input while that keyboard is closed. Text goes in steps:
 * mapKeys() looks up as much as fits, typeMapped() plays it and unmapKeys() drops it. mapKeys()
 * picks the road for its whole step in m_mappedThroughKeyboard, so a keyboard that opens or closes
 * in between does not send the later calls to the other input.
 */
#include "Platform/Wayland/VirtualKeyboardDesktopInput.h"

#include "Platform/VirtualKeyboard.h"

#include <xkbcommon/xkbcommon-keysyms.h>

#include <algorithm>
#include <utility>

namespace {

// Characters typed in one step: the caller waits between steps, so a long text does not flood the
// compositor.
constexpr qsizetype kCharactersPerStep = 64;
// The keyboard's layout does not change while typing: a short pause between steps is enough.
constexpr std::chrono::milliseconds kKeyboardSettle{20};
// Modifiers that make a key combination a shortcut, whose key applications find in any layout.
constexpr unsigned long kShortcutModifiers[] = {XKB_KEY_Control_L, XKB_KEY_Control_R, XKB_KEY_Alt_L,
                                                XKB_KEY_Alt_R,     XKB_KEY_Super_L,   XKB_KEY_Super_R};

// Shift alone makes no shortcut: Shift with a letter is typing and has to be found in the layout
// itself.
bool isShortcut(const QList<unsigned long>& modifiers)
{
    return std::ranges::any_of(modifiers, [](unsigned long modifier) {
        return std::ranges::find(kShortcutModifiers, modifier) != std::end(kShortcutModifiers);
    });
}

// Keeps the order and drops repeats: a Shift asked for by the caller and needed by the keystroke
// too is pressed and released once.
void holdAlso(QList<quint16>& held, const QList<quint16>& more)
{
    for (const quint16 key : more) {
        if (!held.contains(key)) {
            held.append(key);
        }
    }
}

} // namespace

VirtualKeyboardDesktopInput::VirtualKeyboardDesktopInput(VirtualKeyboard& keyboard, XkbKeyLayout layout,
                                                         DesktopInput& x11, const ActiveWindowTracker* front,
                                                         const KeyEventSource* userKeys)
    : NativeKeysDesktopInput(x11, front), m_keyboard(keyboard), m_layout(std::move(layout)), m_user(userKeys)
{}

bool VirtualKeyboardDesktopInput::isAvailable() const
{
    return m_keyboard.isOpen() || m_x11.isAvailable();
}

bool VirtualKeyboardDesktopInput::strike(const QList<quint16>& modifiers, quint16 key, quint32 layout)
{
    // The layout is chosen before any key goes down, so a refusal leaves nothing pressed.
    if (m_keyboard.choosesLayout() && !m_keyboard.selectLayout(layout)) {
        return false;
    }
    // key() stands left of each && so that it runs even after a failure: the releases still go out
    // and no modifier is left down on purpose.
    bool taken = true;
    for (const quint16 modifier : modifiers) {
        taken = m_keyboard.key(modifier, true) && taken;
    }
    taken = m_keyboard.key(key, true) && taken;
    taken = m_keyboard.key(key, false) && taken;
    for (auto modifier = modifiers.crbegin(); modifier != modifiers.crend(); ++modifier) {
        taken = m_keyboard.key(*modifier, false) && taken;
    }
    return taken;
}

bool VirtualKeyboardDesktopInput::pressKeys(const QList<unsigned long>& modifiers, unsigned long keysym)
{
    if (!m_keyboard.isOpen()) {
        return m_x11.pressKeys(modifiers, keysym);
    }
    QList<quint16> held;
    // Every modifier is looked up before strike() presses anything, so one the layout lacks ends
    // the call with no key down.
    for (const unsigned long modifier : modifiers) {
        const std::optional<XkbKeyLayout::Keystroke> stroke = m_layout.keystroke(quint32(modifier));
        if (!stroke) {
            return false;
        }
        holdAlso(held, stroke->modifiers);
        holdAlso(held, {stroke->key});
    }
    // With Ctrl held and a Cyrillic layout first, the letter c has no keystroke there;
    // shortcutKey() then finds the key that carries it in another layout. Plain typing gets no
    // such substitute, as the key would type a different character.
    const std::optional<XkbKeyLayout::Keystroke> stroke =
        isShortcut(modifiers) ? m_layout.shortcutKey(quint32(keysym)) : m_layout.keystroke(quint32(keysym));
    if (!stroke) {
        return false;
    }
    holdAlso(held, stroke->modifiers);
    return strike(held, stroke->key, stroke->layout);
}

qsizetype VirtualKeyboardDesktopInput::mapKeys(QStringView text)
{
    m_mappedThroughKeyboard = m_keyboard.isOpen();
    if (!m_mappedThroughKeyboard) {
        return m_x11.mapKeys(text);
    }
    m_mapped.clear();
    qsizetype at = 0;
    while (at < text.size()) {
        // A surrogate pair is one character, taken whole or not at all; a lone half types nothing.
        const bool pair = text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate();
        const qsizetype width = pair ? 2 : 1;
        const char32_t character = pair ? QChar::surrogateToUcs4(text[at], text[at + 1]) : text[at].unicode();
        const std::optional<XkbKeyLayout::Keystroke> stroke = m_layout.character(character);
        // The limit counts UTF-16 units: a pair that starts at unit 63 would end at 65, so the
        // step stops at 63 and the pair opens the next one.
        if (!stroke || at + width > kCharactersPerStep) {
            break;
        }
        m_mapped.append(*stroke);
        at += width;
    }
    // The number of units taken, from which the caller goes on; 0 for a text whose first character
    // the layout cannot type.
    return at;
}

void VirtualKeyboardDesktopInput::typeMapped()
{
    if (!m_mappedThroughKeyboard) {
        m_x11.typeMapped();
        return;
    }
    for (const XkbKeyLayout::Keystroke& stroke : std::as_const(m_mapped)) {
        strike(stroke.modifiers, stroke.key, stroke.layout);
    }
}

void VirtualKeyboardDesktopInput::unmapKeys()
{
    if (!m_mappedThroughKeyboard) {
        m_x11.unmapKeys();
        return;
    }
    m_mapped.clear();
}

std::chrono::milliseconds VirtualKeyboardDesktopInput::mappingSettle() const
{
    return m_mappedThroughKeyboard ? kKeyboardSettle : m_x11.mappingSettle();
}

bool VirtualKeyboardDesktopInput::keysFreeLater() const
{
    // Nothing is remapped on the virtual keyboard's road, so only the X11 input can have keys to
    // free later.
    return !m_mappedThroughKeyboard && m_x11.keysFreeLater();
}

HeldModifiers VirtualKeyboardDesktopInput::heldModifiers()
{
    // Goes by the keyboard's present state, as pressKeys() does, and not by the road of the last
    // mapKeys().
    return m_keyboard.isOpen() ? m_user.lookFor(m_keyboard) : m_x11.heldModifiers();
}
