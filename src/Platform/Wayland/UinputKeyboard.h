#pragma once

#include "Platform/VirtualKeyboard.h"

#include <QString>

#include <memory>

// A virtual keyboard made through the kernel's uinput module (/dev/uinput, writable for the user
// where the system grants it, often through a group): the device is set up with every key of a PC
// keyboard and named "Kestro virtual keyboard", so the application's own evdev reader knows it and
// never takes its keys for the user's. Each key is written as an EV_KEY event followed by a
// SYN_REPORT. The device goes away with the object.
class UinputKeyboard : public VirtualKeyboard
{
public:
    static constexpr char kDevicePath[] = "/dev/uinput";
    static constexpr char kDeviceName[] = "Kestro virtual keyboard";

    // Makes the device; none when the path is missing, not writable or not a uinput device.
    static std::unique_ptr<UinputKeyboard> create(const QString& path = QLatin1String(kDevicePath));
    // Writes the key events to an open descriptor it takes over (a device made elsewhere; any file or
    // pipe, which then receives the event stream as the kernel would).
    explicit UinputKeyboard(int fd, bool ownsDevice = false);
    ~UinputKeyboard() override;
    UinputKeyboard(const UinputKeyboard&) = delete;
    UinputKeyboard& operator=(const UinputKeyboard&) = delete;

    bool isOpen() const override { return m_fd >= 0; }
    bool key(quint16 keyCode, bool pressed) override;

    // Whether the user may write the uinput device.
    static bool writable(const QString& path = QLatin1String(kDevicePath));

private:
    int m_fd;
    bool m_ownsDevice;
};
