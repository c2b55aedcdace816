#include "Platform/ProcessTable.h"

namespace {

// Linux's numbers (Documentation/admin-guide/devices.txt): the Unix98 pseudo-terminal slaves
// take majors 136 to 143, 256 minors each, and the virtual consoles major 4 below minor 64.
constexpr quint32 kFirstPtsMajor = 136;
constexpr quint32 kLastPtsMajor = 143;
constexpr quint32 kConsoleMajor = 4;
constexpr quint32 kConsoles = 64;
constexpr quint32 kMinorsPerMajor = 256;

} // namespace

QString terminalDevicePath(quint32 device)
{
    // The kernel's encoding of a device number: minor bits 0-7 and 20-31, major bits 8-19.
    const quint32 major = (device >> 8) & 0xfff;
    const quint32 minor = (device & 0xff) | ((device >> 12) & 0xfff00);
    if (major >= kFirstPtsMajor && major <= kLastPtsMajor) {
        return QStringLiteral("/dev/pts/") +
               QString::number((major - kFirstPtsMajor) * kMinorsPerMajor + minor);
    }
    if (major == kConsoleMajor && minor < kConsoles) {
        return QStringLiteral("/dev/tty") + QString::number(minor);
    }
    return {};
}
