#pragma once

#include "Features/AgentIsland/FaceRig.h"
#include "Platform/WindowLooks.h"

#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class AreaLooks;

// The companion's animated face: two white eyes, a lavender mouth, a hand and thinking dots on the
// host's dark background, drawn at any size. While shown it steps its rig as often as its drawing
// moves by a visible step, at most sixty times a second, and repaints only then; a face at rest
// (settled, between blinks, the pointer still) looks again four times a second, to see whether the
// pointer moved, and in time for its next blink. A pointer that reports its moves spares those
// looks: the face then rests until its drawing or its next blink needs it, or the pointer moves.
// Hidden, it stands still. A face at rest in its idle expression draws one of a few looks: its
// settled pose, the breath at one of its quarter-pixel steps and a blink at one of its frames (a
// blink's frames fall a sixtieth of a second apart); where the display server keeps looks of
// windows, those are made once and copied into the window instead of drawn.
class AgentFace : public QWidget
{
    Q_OBJECT

public:
    // Seconds on a steady clock.
    using Clock = std::function<double()>;

    explicit AgentFace(int size = 22, bool withHand = false, QWidget* parent = nullptr);
    AgentFace(int size, bool withHand, FaceRig rig, Clock clock, QWidget* parent = nullptr);
    ~AgentFace() override;

    FaceEmotion emotion() const { return m_emotion; }
    void setEmotion(FaceEmotion emotion);
    void setFaceSize(int size);
    // Where the face reads the pointer from (the desktop's pointer unless told).
    void setPointer(FaceRig::Pointer pointer) { m_rig.setPointer(std::move(pointer)); }
    // Whether the pointer calls pointerMoved() whenever it moves.
    void setPointerReportsMoves(bool reports) { m_pointerReportsMoves = reports; }
    // The pointer moved: a resting face looks within a frame.
    void pointerMoved();
    // Where the resting looks are kept; none draws every look.
    void setWindowLooks(std::unique_ptr<WindowLooks> looks);
    bool isAnimating() const { return m_frames.isActive(); }
    // Whether the face looks at most four times a second because nothing it draws moves.
    bool isResting() const { return m_frames.isActive() && m_frames.interval() >= restMs; }
    // Milliseconds until the face looks again.
    int nextFrameMs() const { return m_frames.interval(); }
    // Steps the rig at the clock's time, repaints when the drawing moved and sets when to look again.
    void tick();
    // How many times the face asked to be repainted.
    int repaints() const { return m_repaints; }

    static constexpr int frameMs = 16;
    static constexpr int restMs = 250;
    // The longest rest between looks when the pointer reports its moves.
    static constexpr int quietMs = 2000;
    // The largest move, in pixels of a face of that side, of any part between two poses.
    static double visibleChange(const FaceRig::Pose& a, const FaceRig::Pose& b, double size);
    const FaceRig::Pose& pose() const { return m_rig.current(); }
    // The frames of a blink a resting face draws.
    static constexpr int blinkFrames = 9;
    // The look a face at rest draws now, none while it moves otherwise.
    std::optional<int> restingLook() const { return m_restLook; }

    // The emotion the island shows for its phase; a drag over the island surprises it.
    static FaceEmotion forPhase(int islandPhase, bool dropTargeted);

signals:
    void tapped();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // Finds whether the face rests with this pose, and in which look.
    std::optional<int> restingLookFor(const FaceRig::Pose& pose);
    // The pose a resting face draws for a look.
    FaceRig::Pose restingPose(int look) const;
    int breathSteps() const;
    int lookCount() const { return (2 * breathSteps() + 1) * blinkFrames; }
    void showRestingLook();
    void lookAgainIn(int ms);
    QImage renderedLook(const QRect& area, int look);

    FaceRig m_rig;
    Clock m_clock;
    FaceEmotion m_emotion = FaceEmotion::idle;
    int m_size = 22;
    bool m_withHand = false;
    bool m_pointerReportsMoves = false;
    double m_t = 0;
    FaceRig::Pose m_painted;
    FaceRig::Pose m_looked;
    double m_speed = 0;
    int m_repaints = 0;
    QTimer m_frames;
    // The settled pose at rest, without its breath and blink.
    std::optional<FaceRig::Pose> m_restBase;
    std::optional<int> m_restLook;
    // The look being drawn for the kept looks.
    std::optional<int> m_renderLook;
    std::unique_ptr<AreaLooks> m_looks;
};
