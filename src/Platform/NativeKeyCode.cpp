/*
 * Converts between native scan codes and Linux key codes by an offset of 8, so 38 gives 30; codes
 * outside 8 to 775 give none.
 */
#include "Platform/NativeKeyCode.h"

#include <QKeyEvent>

namespace {

constexpr quint32 kLargestKeyCode = 0x2ff;

} // namespace

std::optional<quint16> NativeKeyCode::of(const QKeyEvent& event)
{
    const quint32 native = event.nativeScanCode();
    // The lower bound comes first: below 8 the unsigned subtraction would wrap.
    if (native < kXkbOffset || native - kXkbOffset > kLargestKeyCode) {
        return std::nullopt;
    }
    return quint16(native - kXkbOffset);
}

quint32 NativeKeyCode::toNativeScanCode(quint16 keyCode)
{
    return quint32(keyCode) + kXkbOffset;
}
