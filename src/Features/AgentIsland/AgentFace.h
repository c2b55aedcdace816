#pragma once

#include "Features/AgentIsland/FaceRig.h"

#include <QTimer>
#include <QWidget>

#include <functional>

// The companion's animated face: two white eyes, a lavender mouth, a hand and thinking dots on the
// host's dark background, drawn at any size. It steps its rig at most sixty times a second while
// it is shown and stands still while hidden.
class AgentFace : public QWidget
{
    Q_OBJECT

public:
    // Seconds on a steady clock.
    using Clock = std::function<double()>;

    explicit AgentFace(int size = 22, bool withHand = false, QWidget* parent = nullptr);
    AgentFace(int size, bool withHand, FaceRig rig, Clock clock, QWidget* parent = nullptr);

    FaceEmotion emotion() const { return m_emotion; }
    void setEmotion(FaceEmotion emotion) { m_emotion = emotion; }
    void setFaceSize(int size);
    bool isAnimating() const { return m_frames.isActive(); }
    // Steps the rig at the clock's time and repaints.
    void tick();
    const FaceRig::Pose& pose() const { return m_rig.current(); }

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
    FaceRig m_rig;
    Clock m_clock;
    FaceEmotion m_emotion = FaceEmotion::idle;
    int m_size = 22;
    bool m_withHand = false;
    double m_t = 0;
    QTimer m_frames;
};
