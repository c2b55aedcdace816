/*
 * Sends the copy shortcut through the virtual keyboard when that is open, else through the
 * fallback. Both methods choose the road by the same test, so heldModifiers() answers for the
 * keyboard that sendCopyChord() would use at that moment.
 */
#include "Platform/Wayland/VirtualKeyboardCopyChordSender.h"

#include "Core/Base/LogCategory.h"
#include "Platform/ActiveWindowTracker.h"
#include "Platform/VirtualKeyboard.h"
#include "Platform/Wayland/ControlChord.h"

KESTRO_LOGGING_CATEGORY(lcVirtualCopy, "CopyChord")

namespace {

constexpr quint16 kCopyKeyCode = 46;

} // namespace

VirtualKeyboardCopyChordSender::VirtualKeyboardCopyChordSender(VirtualKeyboard& keyboard,
                                                               const ActiveWindowTracker& front,
                                                               std::unique_ptr<CopyChordSending> fallback,
                                                               const KeyEventSource* userKeys)
    : m_keyboard(keyboard), m_front(front), m_fallback(std::move(fallback)), m_user(userKeys)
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
    // Asked before the terminal test, so that an unknown front is not taken for one that is no
    // terminal.
    if (!m_front.activeWindow()) {
        qCInfo(lcVirtualCopy) << "The application in front is unknown: no copy shortcut sent";
        return;
    }
    if (ControlChord::frontIsTerminal(m_front)) {
        qCInfo(lcVirtualCopy) << "A terminal has the focus: no copy shortcut sent";
        return;
    }
    // The last argument leaves Shift out; the paste poster sets it for terminals.
    ControlChord::tap(m_keyboard, kCopyKeyCode, false);
}

HeldModifiers VirtualKeyboardCopyChordSender::heldModifiers()
{
    if (!m_keyboard.isOpen()) {
        // Without a fallback no chord would be sent, so there is nothing held keys could disturb.
        return m_fallback ? m_fallback->heldModifiers() : HeldModifiers::None;
    }
    return m_user.lookFor(m_keyboard);
}
