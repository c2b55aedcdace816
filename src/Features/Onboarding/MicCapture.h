#pragma once

#include "Platform/AudioSourceCatalog.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

struct AudioInputBuffer;
class AudioInputDevice;
struct MicLevelTap;

// Measures the loudness of one microphone for the wizard's microphone check: lists the input
// sources, records from the chosen one (the default input at first) and publishes a level between
// 0 and 1 for the meter. A watchdog starts the recording again when no audio has arrived for a
// while, and a recording that ends by itself (the source went away) is started again at once. The
// choice applies to this object only: nothing is stored and the desktop's default is never changed.
//
// The level is measured on the device's capture thread into a shared tap and published on the main
// thread once per display frame. Stopping or destroying the object stops the device first, so no
// capture callback outlives it. Main thread only.
class MicCapture : public QObject
{
    Q_OBJECT

public:
    // A fresh input device recording from the named source; an empty name means the default input.
    using DeviceFactory = std::function<std::unique_ptr<AudioInputDevice>(const QByteArray& sourceName)>;

    static constexpr int kFramesPerBuffer = 1024;
    static constexpr int kWatchdogIntervalMs = 1000;
    static constexpr qint64 kStallMs = 1500;
    static constexpr double kLevelGain = 14;

    MicCapture(AudioSourceCatalog& catalog, DeviceFactory makeDevice, QObject* parent = nullptr);
    ~MicCapture() override;

    double level() const { return m_level; }
    QList<AudioSourceCatalog::Source> devices() const { return m_devices; }
    // The source recorded from; empty before a first start has chosen one.
    QByteArray selectedID() const { return m_selectedID; }
    bool isActive() const { return m_isActive; }
    // How many recordings were started since this object was made.
    int engineStarts() const { return m_engineStarts; }

    // Lists the sources and starts recording; does nothing while active.
    void start();
    // Stops recording and the watchdog, and sets the level to 0.
    void stop();
    // Records from another source: at once while active, at the next start otherwise. The source
    // already selected changes nothing.
    void select(const QByteArray& sourceName);

    // The level of one buffer: the root mean square of its first channel times 14, at most 1;
    // nothing for a buffer without frames.
    static std::optional<double> levelOf(const AudioInputBuffer& buffer);

signals:
    void levelChanged(double level);
    void devicesChanged(const QList<AudioSourceCatalog::Source>& devices);
    void selectedIDChanged(const QByteArray& selectedID);

private:
    void loadDevices();
    void startEngine();
    void stopEngine();
    void watchdogTick();
    void collectFrame();
    void setLevel(double level);

    AudioSourceCatalog& m_catalog;
    DeviceFactory m_makeDevice;
    double m_level = 0;
    QList<AudioSourceCatalog::Source> m_devices;
    QByteArray m_selectedID;
    bool m_isActive = false;
    int m_engineStarts = 0;

    std::unique_ptr<AudioInputDevice> m_device;
    std::shared_ptr<MicLevelTap> m_tap;
    quint64 m_collectedBuffers = 0;
    QElapsedTimer m_clock;
    std::optional<qint64> m_startedAtMs;
    std::optional<qint64> m_lastBufferAtMs;
    QTimer m_watchdog;
    QTimer m_frameTimer;
};
