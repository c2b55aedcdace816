#include "Platform/Wayland/EvdevKeyEventSource.h"

#include "Core/Base/LogCategory.h"
#include "Platform/ModifierKeyMapping.h"

#include <QDir>
#include <QFileSystemWatcher>
#include <QSet>
#include <QSocketNotifier>

#include <cerrno>
#include <fcntl.h>
#include <linux/input.h>
#include <sys/ioctl.h>
#include <unistd.h>

KESTRO_LOGGING_CATEGORY(lcEvdev, "Evdev")

namespace {

// The values of an EV_KEY event.
constexpr int kReleased = 0;
constexpr int kPressed = 1;
constexpr int kRepeated = 2;

bool capsLockLit(int fd)
{
    unsigned char leds[LED_MAX / 8 + 1] = {};
    if (::ioctl(fd, EVIOCGLED(sizeof(leds)), leds) < 0) {
        return false;
    }
    return (leds[LED_CAPSL / 8] >> (LED_CAPSL % 8)) & 1;
}

} // namespace

struct EvdevKeyEventSource::Device
{
    QString path;
    int fd = -1;
    std::unique_ptr<QSocketNotifier> notifier;
    // Part of an event that a read cut.
    QByteArray pending;
    QSet<quint16> down;

    ~Device()
    {
        // A device may go while its notifier reports it.
        notifier->setEnabled(false);
        notifier.release()->deleteLater();
        ::close(fd);
    }
};

EvdevKeyEventSource::EvdevKeyEventSource(QString folder, EvdevKeyboards::KeyboardCheck check, QObject* parent)
    : KeyEventSource(parent), m_folder(std::move(folder)), m_check(std::move(check))
{}

EvdevKeyEventSource::~EvdevKeyEventSource() = default;

QStringList EvdevKeyEventSource::devices() const
{
    QStringList paths;
    for (const auto& device : m_devices) {
        paths << device->path;
    }
    return paths;
}

bool EvdevKeyEventSource::startListening()
{
    m_watcher = new QFileSystemWatcher({m_folder}, this);
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &EvdevKeyEventSource::openNewDevices);
    openNewDevices();
    if (m_devices.empty()) {
        // The next acquisition looks again.
        qCWarning(lcEvdev) << "No keyboard under" << m_folder << "may be read";
        stopListening();
        return false;
    }
    return true;
}

void EvdevKeyEventSource::stopListening()
{
    delete m_watcher;
    m_watcher = nullptr;
    m_devices.clear();
    m_down.clear();
}

void EvdevKeyEventSource::openNewDevices()
{
    const QStringList names =
        QDir(m_folder).entryList({QStringLiteral("event*")}, QDir::System | QDir::Files);
    const QStringList open = devices();
    for (const QString& name : names) {
        const QString path = m_folder + QLatin1Char('/') + name;
        if (open.contains(path)) {
            continue;
        }
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        if (!m_check(fd)) {
            ::close(fd);
            continue;
        }
        auto device = std::make_unique<Device>();
        device->path = path;
        device->fd = fd;
        device->notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        Device* reading = device.get();
        connect(reading->notifier.get(), &QSocketNotifier::activated, this,
                [this, reading] { readDevice(*reading); });
        m_devices.push_back(std::move(device));
        qCInfo(lcEvdev) << "Reading the keyboard" << path;
    }
}

// Reads what the device has, then reports it: a user that stops listening on one event hears no more.
void EvdevKeyEventSource::readDevice(Device& device)
{
    QList<KeyEvent> events;
    char buffer[64 * sizeof(input_event)];
    for (;;) {
        const ssize_t count = ::read(device.fd, buffer, sizeof(buffer));
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            break;
        }
        if (count <= 0) {
            // Unplugged (ENODEV) or its stream ended.
            events += closeDevice(device.path);
            break;
        }
        device.pending.append(buffer, count);
        qsizetype offset = 0;
        for (; offset + qsizetype(sizeof(input_event)) <= device.pending.size();
             offset += sizeof(input_event)) {
            input_event event;
            memcpy(&event, device.pending.constData() + offset, sizeof(event));
            if (event.type != EV_KEY) {
                continue;
            }
            if (const std::optional<KeyEvent> key = handleKey(device, event.code, event.value)) {
                events.append(*key);
            }
        }
        device.pending.remove(0, offset);
    }
    for (const KeyEvent& event : std::as_const(events)) {
        if (!isListening()) {
            return;
        }
        Q_EMIT keyEvent(event);
    }
}

std::optional<KeyEvent> EvdevKeyEventSource::handleKey(Device& device, quint16 keyCode, int value)
{
    const quint32 held = downModifiers();
    if (value == kReleased) {
        if (!device.down.remove(keyCode)) {
            return std::nullopt;
        }
        if (--m_down[keyCode] <= 0) {
            m_down.remove(keyCode);
        }
        return KeyEvent{keyCode, false, false, held, false};
    }
    if (value != kPressed && value != kRepeated) {
        return std::nullopt;
    }
    const bool repeat = value == kRepeated || m_down.value(keyCode) > 0;
    if (!device.down.contains(keyCode) && value == kPressed) {
        device.down.insert(keyCode);
        ++m_down[keyCode];
    }
    return KeyEvent{keyCode, true, repeat, held, capsLockLit(device.fd)};
}

QList<KeyEvent> EvdevKeyEventSource::closeDevice(const QString& path)
{
    const auto found = std::find_if(m_devices.begin(), m_devices.end(),
                                    [&](const auto& device) { return device->path == path; });
    if (found == m_devices.end()) {
        return {};
    }
    std::unique_ptr<Device> gone = std::move(*found);
    m_devices.erase(found);
    qCInfo(lcEvdev) << "The keyboard" << path << "went away";
    QList<KeyEvent> releases;
    for (const quint16 keyCode : std::as_const(gone->down)) {
        if (--m_down[keyCode] > 0) {
            continue;
        }
        m_down.remove(keyCode);
        releases.append(KeyEvent{keyCode, false, false, downModifiers(), false});
    }
    return releases;
}

std::optional<quint32> EvdevKeyEventSource::heldModifiers() const
{
    if (!isListening()) {
        return std::nullopt;
    }
    return downModifiers();
}

quint32 EvdevKeyEventSource::downModifiers() const
{
    quint32 flags = 0;
    for (auto it = m_down.cbegin(); it != m_down.cend(); ++it) {
        flags |= ModifierKeyMapping::modifierFlag(it.key()).value_or(0);
    }
    return flags;
}
