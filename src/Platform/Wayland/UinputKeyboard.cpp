/*
 * Makes a keyboard device through uinput and feeds it key events. create() opens the path and lets
 * setUp() declare the keys and make the device, then hands the descriptor to an object that closes
 * it at its end. key() accepts the same range of codes that setUp() declares.
 */
#include "Platform/Wayland/UinputKeyboard.h"

#include "Core/Base/LogCategory.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <linux/uinput.h>
#include <sys/ioctl.h>
#include <unistd.h>

KESTRO_LOGGING_CATEGORY(lcUinput, "Uinput")

namespace {

// The keys of a PC keyboard (Escape to the last function key); the device reports no others.
constexpr int kLastKey = VirtualKeyboard::kLastKey;
// Ties the shared limit to the kernel's own key name, so a change of either stops the build.
static_assert(kLastKey == KEY_F24);

bool writeEvent(int fd, quint16 type, quint16 code, qint32 value)
{
    input_event event{};
    event.type = type;
    event.code = code;
    event.value = value;
    const char* bytes = reinterpret_cast<const char*>(&event);
    std::size_t left = sizeof event;
    // A pipe may take part of an event: the rest follows from where the write stopped, which keeps
    // the stream aligned. An interrupted write is repeated; a full non-blocking descriptor counts
    // as failure.
    while (left > 0) {
        const ssize_t written = ::write(fd, bytes, left);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        bytes += written;
        left -= std::size_t(written);
    }
    return true;
}

bool setUp(int fd)
{
    if (::ioctl(fd, UI_SET_EVBIT, EV_KEY) < 0 || ::ioctl(fd, UI_SET_EVBIT, EV_SYN) < 0) {
        return false;
    }
    // Keys have to be declared before UI_DEV_CREATE; the kernel drops events for undeclared ones.
    for (int key = KEY_ESC; key <= kLastKey; ++key) {
        if (::ioctl(fd, UI_SET_KEYBIT, key) < 0) {
            return false;
        }
    }
    uinput_setup setup{};
    setup.id.bustype = BUS_VIRTUAL;
    // One byte less than the field is copied into a zeroed struct, so the name stays terminated.
    std::strncpy(setup.name, UinputKeyboard::kDeviceName, UINPUT_MAX_NAME_SIZE - 1);
    return ::ioctl(fd, UI_DEV_SETUP, &setup) >= 0 && ::ioctl(fd, UI_DEV_CREATE) >= 0;
}

} // namespace

std::unique_ptr<UinputKeyboard> UinputKeyboard::create(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        qCInfo(lcUinput) << "No virtual keyboard:" << path << "cannot be opened:" << std::strerror(errno);
        return nullptr;
    }
    if (!setUp(fd)) {
        // Logged before the close, which may change errno.
        qCWarning(lcUinput) << "No virtual keyboard:" << path
                            << "did not make the device:" << std::strerror(errno);
        ::close(fd);
        return nullptr;
    }
    qCInfo(lcUinput) << "Virtual keyboard made through" << path;
    return std::make_unique<UinputKeyboard>(fd, true);
}

UinputKeyboard::UinputKeyboard(int fd, bool ownsDevice) : m_fd(fd), m_ownsDevice(ownsDevice) {}

UinputKeyboard::~UinputKeyboard()
{
    if (m_fd < 0) {
        return;
    }
    // Only a device made by create() is destroyed here; a descriptor passed in by another caller
    // is just closed.
    if (m_ownsDevice) {
        ::ioctl(m_fd, UI_DEV_DESTROY);
    }
    ::close(m_fd);
}

bool UinputKeyboard::key(quint16 keyCode, bool pressed)
{
    if (m_fd < 0 || keyCode == 0 || keyCode > kLastKey) {
        return false;
    }
    // Readers take the key as complete at the SYN_REPORT, so press and release each carry their
    // own.
    if (writeEvent(m_fd, EV_KEY, keyCode, pressed ? 1 : 0) && writeEvent(m_fd, EV_SYN, SYN_REPORT, 0)) {
        return true;
    }
    qCWarning(lcUinput) << "The virtual keyboard took no key:" << std::strerror(errno);
    return false;
}

bool UinputKeyboard::writable(const QString& path)
{
    // Looks at the permission only, for the real user id; create() can still fail on a path that
    // passes.
    return ::access(QFile::encodeName(path).constData(), W_OK) == 0;
}
