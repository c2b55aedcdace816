#pragma once

#include "Platform/PasteKeystrokePoster.h"
#include "Platform/Wayland/UserModifierKeys.h"

#include <memory>

class ActiveWindowTracker;
class VirtualKeyboard;

// The paste chord, by the keys' codes, on a keyboard that reaches the focused application of a
// Wayland session, native windows included (the remote desktop portal's, or the application's own
// virtual keyboard): Ctrl+V, and Ctrl+Shift+V where the tracker `front` knows a terminal in front
// (a terminal reads Ctrl+V as a control character). While the keyboard is not open (the portal
// refused or missing), the fallback poster, when given, pastes as it can (XTEST: XWayland windows
// only). Modifier keys the user holds are told by `userKeys` where the keyboard shares them.
class VirtualKeyboardPasteKeystrokePoster : public PasteKeystrokePoster
{
public:
    explicit VirtualKeyboardPasteKeystrokePoster(VirtualKeyboard& keyboard,
                                                 const ActiveWindowTracker* front = nullptr,
                                                 std::unique_ptr<PasteKeystrokePoster> fallback = nullptr,
                                                 const KeyEventSource* userKeys = nullptr);
    ~VirtualKeyboardPasteKeystrokePoster() override;

    bool isSyntheticInputAvailable() override;
    void postPaste() override;
    HeldModifiers heldModifiers() override;

private:
    VirtualKeyboard& m_keyboard;
    const ActiveWindowTracker* m_front;
    std::unique_ptr<PasteKeystrokePoster> m_fallback;
    UserModifierKeys m_user;
};
