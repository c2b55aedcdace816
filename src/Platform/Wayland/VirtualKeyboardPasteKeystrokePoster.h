#pragma once

#include "Platform/PasteKeystrokePoster.h"

class VirtualKeyboard;

// Ctrl+V on the application's virtual keyboard, by the keys' codes, into the focused application of
// a Wayland session whose desktop offers no remote desktop portal (native windows included).
class VirtualKeyboardPasteKeystrokePoster : public PasteKeystrokePoster
{
public:
    explicit VirtualKeyboardPasteKeystrokePoster(VirtualKeyboard& keyboard);

    bool isSyntheticInputAvailable() override;
    void postPaste() override;

private:
    VirtualKeyboard& m_keyboard;
};
