#pragma once

#include <QPointF>

#include <functional>
#include <optional>

// The expression the companion's face is asked to show.
enum class FaceEmotion
{
    idle,
    listening,
    thinking,
    speaking,
    happy,
    surprised,
    error,
    sleeping,
};

// The face's animation: each frame it computes the wanted pose for the emotion from the time and
// the pointer, moves its current pose towards it with smoothing that does not depend on the frame
// rate, and blinks at random gaps. Lengths are units of a 100 × 100 face, angles degrees.
class FaceRig
{
public:
    struct Eye
    {
        double sx = 1;
        double sy = 1;
        double r = 0;
        double x = 0;
        double y = 0;
    };

    enum class MouthKind
    {
        smile,
        frown,
        o,
        open,
        line,
    };

    struct Mouth
    {
        double w = 12;
        double h = 6;
        double y = 0;
        double x = 0;
        MouthKind shape = MouthKind::smile;
    };

    enum class Hand
    {
        none,
        wave,
        ear,
        chin,
    };

    struct Body
    {
        double x = 0;
        double y = 0;
        double r = 0;
    };

    struct Pose
    {
        Eye L;
        Eye R;
        QPointF look;
        Body body;
        Mouth mouth;
        Hand hand = Hand::none;
        double handY = 0;
        double handR = 0;
        double handOpacity = 0;
        double dots = 0;
        double blink = 1;
    };

    // A uniform number in [0, 1).
    using Random = std::function<double()>;
    // The pointer on the primary screen: x from −1 (left edge) to 1, y from 0 (top edge) to 1,
    // both limited to [−1, 1].
    using Pointer = std::function<QPointF()>;

    FaceRig();
    FaceRig(Random random, Pointer pointer);
    void setPointer(Pointer pointer) { m_pointer = std::move(pointer); }

    // One frame at time t (seconds): the new current pose. A pause longer than longestStep counts
    // as longestStep.
    Pose step(FaceEmotion emotion, double t);
    // The same after a pause of any length: the rig steps through it longestStep at a time (the
    // last longestCatchUp seconds of it at most), reading the pointer once, so that its blinks and
    // its easing keep the clock's pace.
    Pose stepTo(FaceEmotion emotion, double t);
    static constexpr double longestStep = 0.1;
    static constexpr double longestCatchUp = 6;
    const Pose& current() const { return m_cur; }
    // The pose the current one moves towards, as of the last frame.
    const Pose& target() const { return m_target; }
    // Seconds until the next blink begins, and whether one is under way now.
    double secondsToNextBlink() const { return m_blinkNext - m_blinkT; }
    bool isBlinking() const { return m_blinkT < blinkSeconds; }
    // Seconds since the last blink began.
    double secondsIntoBlink() const { return m_blinkT; }
    static constexpr double blinkSeconds = 0.14;
    // How open the eyes are that many seconds into a blink: 1 open, 0.1 at its deepest.
    static double blinkAt(double secondsIn);
    // The body's rise and tilt at the top of an idle breath.
    static constexpr double breathRise = 1.2;
    static constexpr double breathTilt = 0.6;

    // The wanted pose for the emotion at phase time t, s seconds after it began, with the pointer.
    static Pose pose(FaceEmotion emotion, double t, double s, QPointF mouse);
    // The pointer read from the desktop, normalised as Pointer says.
    static QPointF desktopPointer();
    // A place on the desktop normalised as Pointer says.
    static QPointF onScreen(QPointF desktop);

private:
    Pose advance(FaceEmotion emotion, double t, QPointF mouse);

    Random m_random;
    Pointer m_pointer;
    Pose m_cur;
    Pose m_target;
    std::optional<FaceEmotion> m_lastEmotion;
    double m_emotionStart = 0;
    double m_lastT = 0;
    double m_blinkT = 0;
    double m_blinkNext = 2.5;
    double m_phaseShift = 0;
};
