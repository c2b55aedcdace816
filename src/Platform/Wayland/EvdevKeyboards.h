#pragma once

#include <QString>

#include <functional>

// The keyboards among a folder of evdev devices (/dev/input/event*): devices that report the
// letter keys and the space bar.
namespace EvdevKeyboards {

inline constexpr char kInputFolder[] = "/dev/input";

// Whether an open evdev device is a keyboard of the user's (the application's own virtual keyboard
// is not).
bool isKeyboard(int fd);
using KeyboardCheck = std::function<bool(int fd)>;

// Whether this user may read at least one keyboard in the folder.
bool anyReadable(const QString& folder = QLatin1String(kInputFolder),
                 const KeyboardCheck& check = &isKeyboard);

} // namespace EvdevKeyboards
