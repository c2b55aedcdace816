#include "Platform/Wayland/VirtualKeyboardCopyChordSender.h"

#include "Core/Base/LogCategory.h"
#include "Platform/ActiveWindowTracker.h"
#include "Platform/ModifierKeyMapping.h"
#include "Platform/TerminalWindowClass.h"
#include "Platform/VirtualKeyboard.h"

KESTRO_LOGGING_CATEGORY(lcVirtualCopy, "CopyChord")

namespace {

constexpr quint16 kCopyKeyCode = 46;

} // namespace

VirtualKeyboardCopyChordSender::VirtualKeyboardCopyChordSender(VirtualKeyboard& keyboard,
                                                               const ActiveWindowTracker& front,
                                                               std::unique_ptr<CopyChordSending> fallback)
    : m_keyboard(keyboard), m_front(front), m_fallback(std::move(fallback))
{}

VirtualKeyboardCopyChordSender::~VirtualKeyboardCopyChordSender() = default;

void VirtualKeyboardCopyChordSender::sendCopyChord()
{
    if (!m_keyboard.isOpen()) {
        if (m_fallback) {
            m_fallback->sendCopyChord();
        }
        return;
    }
    const auto window = m_front.activeWindow();
    if (!window) {
        qCInfo(lcVirtualCopy) << "The application in front is unknown: no copy shortcut sent";
        return;
    }
    const QStringList windowClass{window->wmClassInstance, window->wmClassName, window->desktopId};
    if (TerminalWindowClass::matches(windowClass)) {
        qCInfo(lcVirtualCopy) << "A terminal has the focus: no copy shortcut sent";
        return;
    }
    if (!m_keyboard.key(ModifierKeyMapping::kLeftCtrl, true)) {
        return;
    }
    m_keyboard.key(kCopyKeyCode, true);
    m_keyboard.key(kCopyKeyCode, false);
    m_keyboard.key(ModifierKeyMapping::kLeftCtrl, false);
}
