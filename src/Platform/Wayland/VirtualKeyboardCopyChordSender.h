#pragma once

#include "Platform/CopyChordSending.h"
#include "Platform/Wayland/UserModifierKeys.h"

#include <memory>

class ActiveWindowTracker;
class VirtualKeyboard;

// The copy shortcut in a Wayland session, on a keyboard that reaches native windows (the remote
// desktop portal's, or the application's own virtual keyboard): Ctrl+C by the keys' codes, sent
// only when the application in front is known and is no terminal, where Ctrl+C would interrupt the
// running program (a native window's class cannot be asked of the window system: the front is what
// the tracker knows). While the keyboard is not open the fallback sends it, when given. Modifier
// keys the user holds are told by `userKeys` where the keyboard shares them.
class VirtualKeyboardCopyChordSender : public CopyChordSending
{
public:
    VirtualKeyboardCopyChordSender(VirtualKeyboard& keyboard, const ActiveWindowTracker& front,
                                   std::unique_ptr<CopyChordSending> fallback = nullptr,
                                   const KeyEventSource* userKeys = nullptr);
    ~VirtualKeyboardCopyChordSender() override;

    void sendCopyChord() override;
    HeldModifiers heldModifiers() override;

private:
    VirtualKeyboard& m_keyboard;
    const ActiveWindowTracker& m_front;
    std::unique_ptr<CopyChordSending> m_fallback;
    UserModifierKeys m_user;
};
