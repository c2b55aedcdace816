#pragma once

#include <QTimer>
#include <QWidget>

#include <optional>

class DSTween;

// The small dark capsule at the bottom of the trials' notes window: three dots at rest, a moving
// waveform while listening (the live microphone level, or a level of its own when it is given
// none) and dimmed dots while a live dictation is being recognised. A change of state springs the
// capsule's size, fill, shadow and contents over together; the waveform is redrawn at most 30
// times a second and only while listening. The capsule's bottom edge stays put as it grows. Takes
// no input.
class OnbDictationPill : public QWidget
{
    Q_OBJECT

public:
    enum class State
    {
        idle,
        listening,
        processing,
    };

    explicit OnbDictationPill(QWidget* parent = nullptr);

    void setState(State state);
    State state() const { return m_state; }
    void setAmplitude(std::optional<float> amplitude);
    std::optional<float> amplitude() const { return m_amplitude; }

    // The capsule's size for a state, and as drawn at this moment.
    static QSizeF capsuleSize(State state);
    QSizeF drawnCapsuleSize() const;
    bool isAnimatingWave() const { return m_frameTimer.isActive(); }

    // The level the pill makes up for a time in seconds: within 0.10...0.60.
    static float demoAmplitude(double seconds);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct PillLook
    {
        QSizeF size;
        double fillOpacity = 0;
        double shadowOpacity = 0;
        double dotGap = 0;
        double dotsOpacity = 0;
        double waveOpacity = 0;
    };

    static PillLook lookOf(State state);
    PillLook drawnLook() const;

    State m_state = State::idle;
    std::optional<float> m_amplitude;
    PillLook m_from;
    DSTween* m_spring;
    QTimer m_frameTimer;
};
