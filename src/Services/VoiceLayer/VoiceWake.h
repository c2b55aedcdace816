#pragma once

#include <QObject>

#include <atomic>
#include <functional>

class AudioInputDevice;
struct AudioInputBuffer;

// The standby wake detector: while armed it listens on a microphone of its own and calls back
// once when two blocks of 2048 frames in a row are louder than the threshold. A block's level is
// min(1, 15 × RMS) of its first channel. The level is computed on the capture thread as the
// samples come, without a lock, an allocation or a copy; a wake-up is posted to the main thread once
// per arming, so nothing wakes the main thread while the room is quiet. The microphone is asked for
// three blocks at a time: the capture thread wakes a third as often as with one, and a voice is
// heard at most two blocks later.
//
// Lives on the main thread; the callback comes there, after the detector has disarmed itself, so
// the callback may arm it again.
class VoiceWake : public QObject
{
    Q_OBJECT

public:
    static constexpr int kBlockFrames = 2048;
    static constexpr int kBufferFrames = 3 * kBlockFrames;
    static constexpr float kThreshold = 0.12f;

    explicit VoiceWake(AudioInputDevice& device, QObject* parent = nullptr);
    ~VoiceWake() override;

    bool isArmed() const { return m_armed; }
    // Armed already, it keeps listening and calls the new callback; a device that cannot start
    // leaves it disarmed (logged).
    void start(std::function<void()> onVoice);
    void stop();

    // The level of a block from the sum of its squared samples.
    static float blockLevel(float sumOfSquares, int count);

private:
    void consume(const AudioInputBuffer& buffer);
    // Adds the first channel of a buffer's frames to the blocks, deciding at the end of each.
    template <typename Sample, typename ToFloat>
    void take(const Sample* samples, qsizetype frames, int channels, ToFloat toFloat);
    void wakeUp();

    AudioInputDevice& m_device;
    std::function<void()> m_onVoice;
    bool m_armed = false;
    // The capture thread's own state: the frames of the block so far and the sum of their squares.
    int m_filled = 0;
    float m_sumOfSquares = 0;
    int m_loudInRow = 0;
    std::atomic<bool> m_woke = false;
};
