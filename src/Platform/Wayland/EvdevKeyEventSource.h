#pragma once

#include "Platform/KeyEventSource.h"
#include "Platform/Wayland/EvdevKeyboards.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class QFileSystemWatcher;
class QSocketNotifier;

// Observes keys in every application by reading the keyboards' evdev devices (/dev/input/event*)
// where the user may (the `input` group), for Wayland sessions whose desktop offers no global
// shortcuts. Nothing is grabbed: the focused application keeps its keys. Key codes are evdev's own.
// Each device is read without blocking when it has events; a key pressed again while down (the
// kernel's repeat, or a second keyboard) is marked as a repeat; held modifiers are those of the
// keys down on any keyboard. A keyboard that goes away (unplugged) releases the keys it held;
// keyboards plugged in later are opened as they appear in the folder. Main thread.
class EvdevKeyEventSource : public KeyEventSource
{
    Q_OBJECT

public:
    explicit EvdevKeyEventSource(QString folder = QLatin1String(EvdevKeyboards::kInputFolder),
                                 EvdevKeyboards::KeyboardCheck check = &EvdevKeyboards::isKeyboard,
                                 QObject* parent = nullptr);
    ~EvdevKeyEventSource() override;

    // The devices read at the moment (their paths).
    QStringList devices() const;
    // Those of the keys down on any keyboard read; none while it does not listen.
    std::optional<quint32> heldModifiers() const override;

protected:
    bool startListening() override;
    void stopListening() override;

private:
    struct Device;

    void openNewDevices();
    void readDevice(Device& device);
    std::optional<KeyEvent> handleKey(Device& device, quint16 keyCode, int value);
    // Forgets the device; answers the releases of the keys only it held down.
    QList<KeyEvent> closeDevice(const QString& path);
    quint32 downModifiers() const;

    QString m_folder;
    EvdevKeyboards::KeyboardCheck m_check;
    std::vector<std::unique_ptr<Device>> m_devices;
    // How many keyboards hold each key down.
    QHash<quint16, int> m_down;
    QFileSystemWatcher* m_watcher = nullptr;
};
