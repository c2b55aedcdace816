#include "Platform/Wayland/EvdevKeyboards.h"

#include "Platform/Wayland/UinputKeyboard.h"

#include <QDir>

#include <cstring>

#include <fcntl.h>
#include <linux/input.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

bool hasBit(const unsigned char* bits, int bit)
{
    return (bits[bit / 8] >> (bit % 8)) & 1;
}

} // namespace

namespace EvdevKeyboards {

bool isKeyboard(int fd)
{
    // The application's own virtual keyboard types pastes: its keys are never the user's.
    char name[256] = {};
    if (::ioctl(fd, EVIOCGNAME(sizeof(name) - 1), name) >= 0 &&
        std::strcmp(name, UinputKeyboard::kDeviceName) == 0) {
        return false;
    }
    unsigned char keys[KEY_MAX / 8 + 1] = {};
    if (::ioctl(fd, EVIOCGBIT(EV_KEY, sizeof(keys)), keys) < 0) {
        return false;
    }
    return hasBit(keys, KEY_A) && hasBit(keys, KEY_Z) && hasBit(keys, KEY_SPACE);
}

bool anyReadable(const QString& folder, const KeyboardCheck& check)
{
    const QStringList names = QDir(folder).entryList({QStringLiteral("event*")}, QDir::System | QDir::Files);
    for (const QString& name : names) {
        const QByteArray path = QFile::encodeName(folder + QLatin1Char('/') + name);
        const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        const bool keyboard = check(fd);
        ::close(fd);
        if (keyboard) {
            return true;
        }
    }
    return false;
}

} // namespace EvdevKeyboards
