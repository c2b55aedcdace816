/*
 * Sends each key either to the portal's keyboard or to the X11 input, depending on whether the
 * portal's keyboard is started. Single combinations decide this at the call, while typing decides
 * it once in mapKeys() and keeps to it through typeMapped() and unmapKeys(). The caller repeats
 * that sequence with the remaining text, since mapKeys() returns how many UTF-16 units it took.
 */
#include "Platform/Wayland/PortalKeyboardDesktopInput.h"

#include "Platform/Wayland/RemoteDesktopKeyboard.h"

namespace {

// Characters typed in one step: the caller waits between steps, so a long text does not flood the
// compositor.
constexpr qsizetype kChunk = 64;
constexpr quint32 kReturnKeysym = 0xff0d;
constexpr quint32 kTabKeysym = 0xff09;
// Added to the code point: the euro sign, U+20AC, becomes 0x010020ac.
constexpr quint32 kUnicodeKeysyms = 0x01000000;
// The compositor reads each key as it comes: a short pause between steps is enough.
constexpr std::chrono::milliseconds kPortalSettle{20};

} // namespace

PortalKeyboardDesktopInput::PortalKeyboardDesktopInput(RemoteDesktopKeyboard& keyboard, DesktopInput& x11,
                                                       const ActiveWindowTracker* front,
                                                       const KeyEventSource* userKeys)
    : NativeKeysDesktopInput(x11, front), m_keyboard(keyboard), m_user(userKeys)
{}

bool PortalKeyboardDesktopInput::isAvailable() const
{
    // Either road is enough, since keys fall back to the X11 input.
    return m_keyboard.isStarted() || m_x11.isAvailable();
}

quint32 PortalKeyboardDesktopInput::keysymOf(char32_t character)
{
    if (character == U'\n') {
        return kReturnKeysym;
    }
    if (character == U'\t') {
        return kTabKeysym;
    }
    // Latin-1's printable characters are their own keysyms.
    if ((character >= 0x20 && character <= 0x7e) || (character >= 0xa0 && character <= 0xff)) {
        return character;
    }
    return kUnicodeKeysyms + character;
}

void PortalKeyboardDesktopInput::tap(quint32 keysym)
{
    m_keyboard.keysym(keysym, true);
    m_keyboard.keysym(keysym, false);
}

bool PortalKeyboardDesktopInput::pressKeys(const QList<unsigned long>& modifiers, unsigned long keysym)
{
    if (!m_keyboard.isStarted()) {
        return m_x11.pressKeys(modifiers, keysym);
    }
    for (const unsigned long modifier : modifiers) {
        m_keyboard.keysym(modifier, true);
    }
    tap(keysym);
    // Released in reverse order, so that the modifier pressed first is let go last, as with nested
    // keys.
    for (auto modifier = modifiers.crbegin(); modifier != modifiers.crend(); ++modifier) {
        m_keyboard.keysym(*modifier, false);
    }
    return true;
}

qsizetype PortalKeyboardDesktopInput::mapKeys(QStringView text)
{
    // Remembered for the whole step: if the keyboard starts or stops before typeMapped(), the text
    // is still typed and unmapped by the side that took it.
    m_mappedThroughPortal = m_keyboard.isStarted();
    if (!m_mappedThroughPortal) {
        return m_x11.mapKeys(text);
    }
    qsizetype length = std::min(text.size(), kChunk);
    // A surrogate pair stays whole.
    if (length < text.size() && text[length - 1].isHighSurrogate()) {
        // With 100 units and a high surrogate at index 63, this step takes 63 and the pair opens
        // the next one. An empty text never gets here, as its length is not below its size.
        --length;
    }
    m_mapped = text.left(length).toString();
    return length;
}

void PortalKeyboardDesktopInput::typeMapped()
{
    if (!m_mappedThroughPortal) {
        m_x11.typeMapped();
        return;
    }
    // toUcs4() joins surrogate pairs, so each turn is one whole code point and one tap.
    for (const char32_t character : m_mapped.toUcs4()) {
        tap(keysymOf(character));
    }
}

void PortalKeyboardDesktopInput::unmapKeys()
{
    if (!m_mappedThroughPortal) {
        m_x11.unmapKeys();
        return;
    }
    m_mapped.clear();
}

std::chrono::milliseconds PortalKeyboardDesktopInput::mappingSettle() const
{
    return m_mappedThroughPortal ? kPortalSettle : m_x11.mappingSettle();
}

bool PortalKeyboardDesktopInput::keysFreeLater() const
{
    // The portal's road maps no keys, so it has none to free later.
    return !m_mappedThroughPortal && m_x11.keysFreeLater();
}

HeldModifiers PortalKeyboardDesktopInput::heldModifiers()
{
    // Asks for the road open now, not the one the last mapKeys() took, because it also serves
    // pressKeys().
    return m_keyboard.isStarted() ? m_user.look() : m_x11.heldModifiers();
}
