#include "Platform/Wayland/ControlChord.h"

#include "Platform/ActiveWindowTracker.h"
#include "Platform/ModifierKeyMapping.h"
#include "Platform/TerminalWindowClass.h"
#include "Platform/VirtualKeyboard.h"

namespace ControlChord {

bool frontIsTerminal(const ActiveWindowTracker& front)
{
    const auto window = front.activeWindow();
    return window &&
           TerminalWindowClass::matches({window->wmClassInstance, window->wmClassName, window->desktopId});
}

bool tap(VirtualKeyboard& keyboard, quint16 keyCode, bool withShift)
{
    if (!keyboard.key(ModifierKeyMapping::kLeftCtrl, true)) {
        return false;
    }
    if (withShift) {
        keyboard.key(ModifierKeyMapping::kLeftShift, true);
    }
    keyboard.key(keyCode, true);
    keyboard.key(keyCode, false);
    if (withShift) {
        keyboard.key(ModifierKeyMapping::kLeftShift, false);
    }
    // Control is let go of even when a key before it failed, so it is never left held.
    keyboard.key(ModifierKeyMapping::kLeftCtrl, false);
    return true;
}

} // namespace ControlChord
