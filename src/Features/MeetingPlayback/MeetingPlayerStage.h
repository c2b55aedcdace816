#pragma once

#include "Models/Meetings/Meeting.h"

#include <QPointer>
#include <QWidget>

class PlaybackClock;
class VideoPicture;

// The upper part of the player card: the clock's screen video, or who is speaking at the clock's
// position on a dark backdrop; a veil with a play circle while paused, and the time in a capsule. A click
// anywhere toggles playback.
class MeetingPlayerStage : public QWidget
{
public:
    MeetingPlayerStage(Meeting meeting, PlaybackClock& clock, QWidget* parent = nullptr);

    QSize sizeHint() const override { return {560, 300}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void follow();
    void paintSpeaker(QPainter& painter);
    void paintPauseVeil(QPainter& painter);
    void paintTimeCapsule(QPainter& painter);

    Meeting m_meeting;
    QPointer<PlaybackClock> m_clock;
    VideoPicture* m_video = nullptr;
};
