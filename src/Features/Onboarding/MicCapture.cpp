/*
 * Records from the chosen source and turns its buffers into a level for the meter. The capture
 * callback measures each buffer and writes to the current tap; a frame timer on the main thread
 * reads the tap and publishes. Restarts go through startEngine, which discards the old device and
 * tap before making new ones. They come from a new selection, from a recording that reported its
 * end, or from the watchdog when buffers stop coming.
 */
#include "Features/Onboarding/MicCapture.h"

#include "Core/Base/AssignAndEmit.h"
#include "Core/Base/LogCategory.h"
#include "Platform/AudioInputDevice.h"

#include <atomic>
#include <cmath>

KESTRO_LOGGING_CATEGORY(lcOnboardingMic, "OnboardingMic")

// What the capture thread hands the main thread: the latest level, how many buffers were measured
// and whether the recording ended by itself. Plain atomics: the capture thread takes no lock.
struct MicLevelTap
{
    // Written before the buffer count is raised, so a reader that sees the new count also sees
    // this level or a later one.
    std::atomic<double> level = 0;
    std::atomic<quint64> buffers = 0;
    std::atomic<bool> ended = false;
};

namespace {

constexpr int kMicFrameIntervalMs = 16;

} // namespace

MicCapture::MicCapture(AudioSourceCatalog& catalog, DeviceFactory makeDevice, QObject* parent)
    : QObject(parent), m_catalog(catalog), m_makeDevice(std::move(makeDevice))
{
    // One monotonic clock for both the start and the last-buffer times, so the watchdog can
    // compare them.
    m_clock.start();
    m_watchdog.setInterval(kWatchdogIntervalMs);
    m_frameTimer.setInterval(kMicFrameIntervalMs);
    connect(&m_watchdog, &QTimer::timeout, this, &MicCapture::watchdogTick);
    connect(&m_frameTimer, &QTimer::timeout, this, &MicCapture::collectFrame);
}

MicCapture::~MicCapture()
{
    stopEngine();
}

void MicCapture::start()
{
    if (m_isActive) {
        return;
    }
    m_isActive = true;
    // Comes before the engine starts, because the first listing may choose the source to record
    // from.
    loadDevices();
    startEngine();
    m_watchdog.start();
}

void MicCapture::stop()
{
    m_isActive = false;
    m_watchdog.stop();
    stopEngine();
    // Without this the meter would stay at the last measured level.
    setLevel(0);
}

void MicCapture::select(const QByteArray& sourceName)
{
    if (sourceName == m_selectedID) {
        return;
    }
    // The new name is stored before the restart, since startEngine reads it from m_selectedID.
    assignAndEmit(this, m_selectedID, sourceName, &MicCapture::selectedIDChanged);
    if (m_isActive) {
        startEngine();
    }
}

std::optional<double> MicCapture::levelOf(const AudioInputBuffer& buffer)
{
    const int channels = buffer.format.channelCount;
    if (buffer.frameCount <= 0 || channels <= 0 || !buffer.data) {
        return std::nullopt;
    }
    double sum = 0;
    for (qsizetype frame = 0; frame < buffer.frameCount; ++frame) {
        // Samples are interleaved, so the first channel of a frame sits at frame times channels:
        // with two channels, indexes 0, 2, 4.
        const qsizetype index = frame * channels;
        const double sample = buffer.format.sampleFormat == AudioStreamFormat::SampleFormat::Float32
                                  ? double(buffer.floatSamples()[index])
                                  : double(buffer.int16Samples()[index]) / 32768.0;
        sum += sample * sample;
    }
    // A steady amplitude of 0.05 gives 0.05 * 14 = 0.7; 0.1 would give 1.4 and is cut to 1.
    return std::min(std::sqrt(sum / double(buffer.frameCount)) * kLevelGain, 1.0);
}

// The sources as the server lists them now. The first choice is the default input, else the first
// source; a source once chosen stays chosen even when it is no longer listed.
void MicCapture::loadDevices()
{
    auto sources = m_catalog.inputSources();
    // A failed listing keeps the previous devices and selection; recording still goes ahead, and
    // an empty selection means the default input.
    if (!sources) {
        return;
    }
    assignAndEmit(this, m_devices, *sources, &MicCapture::devicesChanged);
    if (!m_selectedID.isEmpty()) {
        return;
    }
    QByteArray initial = m_catalog.defaultSourceName();
    if (initial.isEmpty() && !m_devices.isEmpty()) {
        initial = m_devices.first().name;
    }
    assignAndEmit(this, m_selectedID, initial, &MicCapture::selectedIDChanged);
}

void MicCapture::startEngine()
{
    stopEngine();
    // Stamped before anything can fail, so a failed attempt also gets its full kStallMs before the
    // watchdog tries again.
    m_startedAtMs = m_clock.elapsed();
    ++m_engineStarts;
    // The default input is recorded as such, so the server's own choice of it applies.
    const bool isDefault = m_selectedID.isEmpty() || m_selectedID == m_catalog.defaultSourceName();
    m_device = m_makeDevice(isDefault ? QByteArray() : m_selectedID);
    if (!m_device) {
        return;
    }
    const auto format = m_device->open(kFramesPerBuffer);
    // Returning here leaves the frame timer stopped and no tap, so the next attempt is the
    // watchdog's.
    if (!format || !format->isUsable()) {
        qCWarning(lcOnboardingMic) << "вход микрофона без формата — повторим (сторож)";
        return;
    }
    // Each recording gets its own tap, shared with its callbacks: a late write from an old
    // recording cannot reach the new one's counters. The collected count goes back to 0 to match.
    auto tap = std::make_shared<MicLevelTap>();
    m_tap = tap;
    m_collectedBuffers = 0;
    // Set before start so that an early end is not missed. It only raises a flag; the restart
    // happens in collectFrame, not inside the device's callback.
    m_device->setEndCallback([tap] { tap->ended = true; });
    const auto started = m_device->start([tap](const AudioInputBuffer& buffer) {
        if (const std::optional<double> level = levelOf(buffer)) {
            tap->level.store(*level, std::memory_order_relaxed);
            tap->buffers.fetch_add(1, std::memory_order_release);
        }
    });
    if (!started) {
        qCWarning(lcOnboardingMic).noquote()
            << QStringLiteral("не удалось запустить движок: %1 — повторим (сторож)").arg(started.error());
    }
    m_frameTimer.start();
}

void MicCapture::stopEngine()
{
    // The device is stopped before it is destroyed, and this object's share of the tap is dropped
    // last.
    m_frameTimer.stop();
    if (m_device) {
        m_device->stop();
    }
    m_device.reset();
    m_tap.reset();
}

// Publishes the latest level when buffers arrived since the last frame; a recording that ended by
// itself is started again.
void MicCapture::collectFrame()
{
    if (!m_tap) {
        return;
    }
    if (m_tap->ended.load()) {
        qCInfo(lcOnboardingMic) << "конфигурация входа изменилась — перезапускаю движок";
        // This replaces m_tap, so the frame ends here instead of reading on.
        startEngine();
        return;
    }
    // Pairs with the release increment in the capture callback. Several buffers between two frames
    // yield just the latest level.
    const quint64 buffers = m_tap->buffers.load(std::memory_order_acquire);
    if (buffers == m_collectedBuffers) {
        return;
    }
    m_collectedBuffers = buffers;
    // Silent buffers count as arriving audio too; only their absence lets this time grow old.
    m_lastBufferAtMs = m_clock.elapsed();
    setLevel(m_tap->level.load(std::memory_order_relaxed));
}

void MicCapture::watchdogTick()
{
    if (!m_isActive) {
        return;
    }
    const qint64 now = m_clock.elapsed();
    // Both must be old, which gives a fresh start time to deliver. With the last buffer at 10000
    // and a restart at 12000, a tick at 13000 waits and one at 14000 restarts again.
    const bool startIsOld = !m_startedAtMs || now - *m_startedAtMs > kStallMs;
    const bool bufferIsOld = !m_lastBufferAtMs || now - *m_lastBufferAtMs > kStallMs;
    if (startIsOld && bufferIsOld) {
        qCInfo(lcOnboardingMic) << "звук с микрофона не идёт — перезапускаю движок";
        startEngine();
    }
}

void MicCapture::setLevel(double level)
{
    assignAndEmit(this, m_level, level, &MicCapture::levelChanged);
}
