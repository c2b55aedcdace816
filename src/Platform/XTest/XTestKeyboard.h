#pragma once

#include "Platform/X11/X11OnDemandConnection.h"

#include <QStringList>

class SyntheticKeyLedger;

// Synthetic keyboard input through XTEST on an X connection of its own (opened at its first use),
// shared by the paste and copy shortcuts: which window has the keyboard focus, letting go of modifier keys
// the user still holds (a push-to-talk modifier, say, which would turn Ctrl+C into another chord), and
// tapping a Control chord. Reaches X11 clients only: under Wayland, just XWayland ones. Every key it sends is
// recorded in the ledger first (when one is given), so this application's key observer does not
// take it for the user's.
class XTestKeyboard
{
public:
    explicit XTestKeyboard(SyntheticKeyLedger* ledger = nullptr);

    // An X display is open and it has the XTEST extension.
    bool isAvailable() const;

    // WM_CLASS of the window that has the keyboard focus (its own or its nearest ancestor's);
    // empty when no window has it or none of them names a class.
    QStringList focusedWindowClass();

    void releaseHeldModifiers();

    // Control, and Shift when asked, held around one tap of the letter key `letter` ('a' to 'z').
    // The events have reached the server when this returns.
    void tapControlChord(char letter, bool withShift);

private:
    // x11Code is an X key code; the event has been queued, not yet flushed.
    void send(unsigned int x11Code, bool pressed);

    SyntheticKeyLedger* m_ledger = nullptr;
    X11OnDemandConnection m_connection;
};
