#pragma once

#include "Platform/PasteKeystrokePoster.h"

class RemoteDesktopKeyboard;

#include <memory>

// Ctrl+V through the remote desktop portal's keyboard, by the keys' evdev codes, into the focused
// application of a Wayland session, native windows included. While the portal's keyboard is not
// started (refused, missing), the fallback poster, when given, pastes as it can (XTEST: XWayland
// windows only).
class PortalPasteKeystrokePoster : public PasteKeystrokePoster
{
public:
    explicit PortalPasteKeystrokePoster(RemoteDesktopKeyboard& keyboard,
                                        std::unique_ptr<PasteKeystrokePoster> fallback = nullptr);
    ~PortalPasteKeystrokePoster() override;

    bool isSyntheticInputAvailable() override;
    void postPaste() override;

private:
    RemoteDesktopKeyboard& m_keyboard;
    std::unique_ptr<PasteKeystrokePoster> m_fallback;
};
