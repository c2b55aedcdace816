#pragma once

#include "Platform/PasteKeystrokePoster.h"
#include "Platform/XTest/XTestKeyboard.h"

#include <QStringList>

// Ctrl+V (Ctrl+Shift+V for terminal emulators) through XTEST on its own X connection. Modifier
// keys the user still holds (a push-to-talk modifier, say) are released first, or the chord
// would arrive as a different one. Reaches X11 clients only: under Wayland, just XWayland ones.
class XTestPasteKeystrokePoster : public PasteKeystrokePoster
{
public:
    // The keys it types are recorded in `ledger` when one is given (see XTestKeyboard).
    explicit XTestPasteKeystrokePoster(SyntheticKeyLedger* ledger = nullptr) : m_keyboard(ledger) {}

    bool isSyntheticInputAvailable() override;
    void postPaste() override;

    // WM_CLASS of the window that has the keyboard focus (its own or its nearest ancestor's).
    QStringList focusedWindowClass();

private:
    XTestKeyboard m_keyboard;
};
