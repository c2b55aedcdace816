#pragma once

#include "Platform/CopyChordSending.h"
#include "Platform/XTest/XTestKeyboard.h"

#include <QStringList>

// Ctrl+C through XTEST on its own X connection, into the window that has the keyboard focus, with
// the modifier keys the user still holds released first. Never into a terminal emulator, where
// Ctrl+C interrupts the running program instead of copying: with a terminal focused it sends
// nothing. Reaches X11 clients only: under Wayland, just XWayland ones.
class XTestCopyChordSender : public CopyChordSending
{
public:
    // The keys it types are recorded in `ledger` when one is given (see XTestKeyboard).
    explicit XTestCopyChordSender(SyntheticKeyLedger* ledger = nullptr) : m_keyboard(ledger) {}

    bool isSyntheticInputAvailable() const;
    void sendCopyChord() override;

private:
    XTestKeyboard m_keyboard;
};
