#include "Platform/Wayland/VirtualKeyboardPasteKeystrokePoster.h"

#include "Core/Base/LogCategory.h"
#include "Platform/ModifierKeyMapping.h"
#include "Platform/VirtualKeyboard.h"

KESTRO_LOGGING_CATEGORY(lcVirtualPaste, "Paste")

namespace {

constexpr quint16 kPasteKeyCode = 47;

} // namespace

VirtualKeyboardPasteKeystrokePoster::VirtualKeyboardPasteKeystrokePoster(VirtualKeyboard& keyboard)
    : m_keyboard(keyboard)
{}

bool VirtualKeyboardPasteKeystrokePoster::isSyntheticInputAvailable()
{
    return m_keyboard.isOpen();
}

void VirtualKeyboardPasteKeystrokePoster::postPaste()
{
    if (!m_keyboard.key(ModifierKeyMapping::kLeftCtrl, true)) {
        qCWarning(lcVirtualPaste) << "The virtual keyboard took no key: nothing pasted";
        return;
    }
    m_keyboard.key(kPasteKeyCode, true);
    m_keyboard.key(kPasteKeyCode, false);
    // Control is let go of even when the key before it failed, so it is never left held.
    m_keyboard.key(ModifierKeyMapping::kLeftCtrl, false);
}
