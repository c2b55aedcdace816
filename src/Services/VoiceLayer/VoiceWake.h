#pragma once

#include <QObject>

#include <array>
#include <atomic>
#include <functional>

class AudioInputDevice;
struct AudioInputBuffer;

// The standby wake detector: while armed it listens on a microphone of its own and calls back
// once when two blocks of 2048 frames in a row are louder than the threshold. A block's level is
// min(1, 15 × RMS) of its first channel. The level is computed on the capture thread without a
// lock or an allocation; a wake-up is posted to the main thread once per arming, so nothing wakes
// the main thread while the room is quiet. The microphone is asked for two blocks at a time, the
// most one decision needs: the capture thread wakes half as often as with one, and a voice is
// heard at most one block later.
//
// Lives on the main thread; the callback comes there, after the detector has disarmed itself, so
// the callback may arm it again.
class VoiceWake : public QObject
{
    Q_OBJECT

public:
    static constexpr int kBlockFrames = 2048;
    static constexpr int kBufferFrames = 2 * kBlockFrames;
    static constexpr float kThreshold = 0.12f;

    explicit VoiceWake(AudioInputDevice& device, QObject* parent = nullptr);
    ~VoiceWake() override;

    bool isArmed() const { return m_armed; }
    // Armed already, it keeps listening and calls the new callback; a device that cannot start
    // leaves it disarmed (logged).
    void start(std::function<void()> onVoice);
    void stop();

    // The level of one block of samples (first channel already taken).
    static float blockLevel(const float* samples, int count);

private:
    void consume(const AudioInputBuffer& buffer);
    void wakeUp();

    AudioInputDevice& m_device;
    std::function<void()> m_onVoice;
    bool m_armed = false;
    // The capture thread's own state.
    std::array<float, kBlockFrames> m_block{};
    int m_filled = 0;
    int m_loudInRow = 0;
    std::atomic<bool> m_woke = false;
};
