#pragma once

#include <QObject>
#include <QThreadPool>

#include <atomic>
#include <functional>

class AudioInputDevice;
struct AudioInputBuffer;

// The standby wake detector: while armed it listens on a microphone of its own and calls back
// once when two blocks of 2048 frames in a row are louder than the threshold. A block's level is
// min(1, 15 × RMS) of its first channel. The level is computed on the capture thread as the
// samples come, without a lock, an allocation or a copy; a wake-up is posted to the main thread once
// per arming, so nothing wakes the main thread while the room is quiet. The microphone is asked for
// five blocks at a time: the capture thread wakes a fifth as often as with one (four or five times
// a second at 44.1 or 48 kHz), and a voice is heard at most four blocks (under a fifth of a second
// at those rates) later.
//
// The microphone is opened, started and stopped on a thread of the detector's own, one call after
// the other in the order asked: opening asks the sound server about the device and waits for its
// answer, which the main thread never does. Armed counts from start() until stop(), a wake-up, or
// the report that the microphone could not start (unavailable()).
//
// Lives on the main thread; the callback and unavailable() come there, after the detector has
// disarmed itself, so the callback may arm it again.
class VoiceWake : public QObject
{
    Q_OBJECT

public:
    static constexpr int kBlockFrames = 2048;
    static constexpr int kBufferFrames = 5 * kBlockFrames;
    static constexpr float kThreshold = 0.12f;

    explicit VoiceWake(AudioInputDevice& device, QObject* parent = nullptr);
    ~VoiceWake() override;

    bool isArmed() const { return m_armed; }
    // Armed already, it keeps listening and calls the new callback; a device that cannot start
    // disarms it (logged) and reports unavailable().
    void start(std::function<void()> onVoice);
    void stop();

    // The level of a block from the sum of its squared samples.
    static float blockLevel(float sumOfSquares, int count);

signals:
    // The microphone of the arming that is still wanted could not start.
    void unavailable();

private:
    // Runs on the device's thread.
    void openAndStart(quint64 arming);
    void failed(quint64 arming);
    void consume(const AudioInputBuffer& buffer);
    // Adds the first channel of a buffer's frames to the blocks, deciding at the end of each.
    template <typename Sample, typename ToFloat>
    void take(const Sample* samples, qsizetype frames, int channels, ToFloat toFloat);
    void wakeUp(quint64 arming);

    AudioInputDevice& m_device;
    std::function<void()> m_onVoice;
    bool m_armed = false;
    // Counts start()s that armed it; a report of an earlier arming finds nothing to do.
    quint64 m_arming = 0;
    // The device's thread: one call at a time, in order.
    QThreadPool m_deviceThread;
    // The capture thread's own state: the frames of the block so far and the sum of their squares.
    int m_filled = 0;
    float m_sumOfSquares = 0;
    int m_loudInRow = 0;
    std::atomic<bool> m_woke = false;
    std::atomic<quint64> m_listening = 0;
};
