#pragma once

#include <QtGlobal>

class ActiveWindowTracker;
class VirtualKeyboard;

// The Control shortcuts the application types for text fields (paste, copy) on a keyboard that
// reaches native Wayland windows, and what it knows of the application in front to send them right.
namespace ControlChord {

// Whether the application in front is a terminal emulator, by the names the tracker knows of it
// (its class, its desktop entry); false when nothing is known in front.
bool frontIsTerminal(const ActiveWindowTracker& front);
// Control (and Shift) held around one tap of `keyCode`; false when the keyboard took no key.
bool tap(VirtualKeyboard& keyboard, quint16 keyCode, bool withShift);

} // namespace ControlChord
