/*
 * Turns the key source's answer into held, none or unknown: a mask of 0 is none, while a missing
 * source or a missing answer is unknown.
 */
#include "Platform/Wayland/UserModifierKeys.h"

#include "Core/Base/LogCategory.h"
#include "Platform/KeyEventSource.h"
#include "Platform/VirtualKeyboard.h"

#include <utility>

KESTRO_LOGGING_CATEGORY(lcUserModifiers, "HeldModifiers")

HeldModifiers UserModifierKeys::look() const
{
    const std::optional<quint32> held = m_userKeys ? m_userKeys->heldModifiers() : std::nullopt;
    if (!held) {
        // The exchange logs the first Unknown of a run and keeps the following ones quiet; a known
        // answer resets the flag below.
        if (!std::exchange(m_unknownSaid, true)) {
            qCInfo(lcUserModifiers) << "Whether the user holds modifier keys cannot be seen here (only the "
                                       "keyboards' devices show them): keys typed now arrive with any held";
        }
        return HeldModifiers::Unknown;
    }
    m_unknownSaid = false;
    return *held != 0 ? HeldModifiers::Held : HeldModifiers::None;
}

HeldModifiers UserModifierKeys::lookFor(const VirtualKeyboard& keyboard) const
{
    return keyboard.sharesUserModifiers() ? look() : HeldModifiers::None;
}
