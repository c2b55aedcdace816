/*
 * Chooses the road anew at each paste: the portal's keyboard when it is started, otherwise the
 * fallback it owns, otherwise nothing but a warning.
 */
#include "Platform/Wayland/PortalPasteKeystrokePoster.h"

#include "Core/Base/LogCategory.h"
#include "Platform/ModifierKeyMapping.h"
#include "Platform/Wayland/RemoteDesktopKeyboard.h"

KESTRO_LOGGING_CATEGORY(lcPortalPaste, "Paste")

namespace {

constexpr quint16 kVKey = 47;

} // namespace

PortalPasteKeystrokePoster::PortalPasteKeystrokePoster(RemoteDesktopKeyboard& keyboard,
                                                       std::unique_ptr<PasteKeystrokePoster> fallback)
    : m_keyboard(keyboard), m_fallback(std::move(fallback))
{}

PortalPasteKeystrokePoster::~PortalPasteKeystrokePoster() = default;

bool PortalPasteKeystrokePoster::isSyntheticInputAvailable()
{
    // True also when only the fallback can paste, matching the order in postPaste().
    return m_keyboard.isStarted() || (m_fallback && m_fallback->isSyntheticInputAvailable());
}

void PortalPasteKeystrokePoster::postPaste()
{
    if (!m_keyboard.isStarted() && m_fallback) {
        m_fallback->postPaste();
        return;
    }
    if (!m_keyboard.isStarted()) {
        qCWarning(lcPortalPaste) << "The remote desktop keyboard is not started: nothing pasted";
        return;
    }
    // Ctrl encloses the whole press of V; releasing it earlier could type a plain letter, and each
    // press needs its release or the key stays held.
    m_keyboard.keycode(ModifierKeyMapping::kLeftCtrl, true);
    m_keyboard.keycode(kVKey, true);
    m_keyboard.keycode(kVKey, false);
    m_keyboard.keycode(ModifierKeyMapping::kLeftCtrl, false);
}
