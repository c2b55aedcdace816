/*
 * Posts the paste chord on the virtual keyboard, or through the fallback while that is closed, and
 * logs when no key was taken.
 */
#include "Platform/Wayland/VirtualKeyboardPasteKeystrokePoster.h"

#include "Core/Base/LogCategory.h"
#include "Platform/VirtualKeyboard.h"
#include "Platform/Wayland/ControlChord.h"

KESTRO_LOGGING_CATEGORY(lcVirtualPaste, "Paste")

namespace {

constexpr quint16 kPasteKeyCode = 47;

} // namespace

VirtualKeyboardPasteKeystrokePoster::VirtualKeyboardPasteKeystrokePoster(
    VirtualKeyboard& keyboard, const ActiveWindowTracker* front,
    std::unique_ptr<PasteKeystrokePoster> fallback, const KeyEventSource* userKeys)
    : m_keyboard(keyboard), m_front(front), m_fallback(std::move(fallback)), m_user(userKeys)
{}

VirtualKeyboardPasteKeystrokePoster::~VirtualKeyboardPasteKeystrokePoster() = default;

bool VirtualKeyboardPasteKeystrokePoster::isSyntheticInputAvailable()
{
    return m_keyboard.isOpen() || (m_fallback && m_fallback->isSyntheticInputAvailable());
}

void VirtualKeyboardPasteKeystrokePoster::postPaste()
{
    // With no fallback, a closed keyboard goes on to the tap, so the failure reaches the warning
    // below.
    if (!m_keyboard.isOpen() && m_fallback) {
        m_fallback->postPaste();
        return;
    }
    // Without a tracker the front counts as no terminal and gets the plain chord, unlike the copy
    // shortcut, which is withheld when the front is unknown.
    const bool terminal = m_front && ControlChord::frontIsTerminal(*m_front);
    if (!ControlChord::tap(m_keyboard, kPasteKeyCode, terminal)) {
        qCWarning(lcVirtualPaste) << "The keyboard took no key: nothing pasted";
    }
}

HeldModifiers VirtualKeyboardPasteKeystrokePoster::heldModifiers()
{
    if (!m_keyboard.isOpen()) {
        return m_fallback ? m_fallback->heldModifiers() : HeldModifiers::None;
    }
    return m_user.lookFor(m_keyboard);
}
