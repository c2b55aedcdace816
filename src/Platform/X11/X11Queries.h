#pragma once

#include <QStringList>

#include <optional>

struct _XDisplay;

// Questions put to an X server that several X11 clients of this application ask alike: which
// extensions it offers and how a window names its class.
namespace X11Queries {

// The server offers XTEST (synthetic key and button events).
bool hasXTest(_XDisplay* display);

// The major opcode of the XInputExtension when the server speaks XInput 2: raw key events, all
// that key observation selects, exist from XInput 2.0. None without it.
std::optional<int> xInput2Opcode(_XDisplay* display);

// The two WM_CLASS strings of `window` (instance name, then class name); empty when it sets none.
QStringList windowClass(_XDisplay* display, unsigned long window);

} // namespace X11Queries
