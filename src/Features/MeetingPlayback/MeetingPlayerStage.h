#pragma once

#include "Models/Meetings/Meeting.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class DSTween;
class PlaybackClock;
class VideoPicture;

// The upper part of the player card: the clock's screen video, or who is speaking at the clock's
// position on a dark backdrop; a veil with a play circle while paused (with why instead, when the
// audio cannot be played), and the time in a capsule. A click
// anywhere toggles playback. A new speaker's disc blends in from the previous one, and the video fades in
// and out over the speaker.
class MeetingPlayerStage : public QWidget
{
public:
    MeetingPlayerStage(Meeting meeting, PlaybackClock& clock, QWidget* parent = nullptr);

    QSize sizeHint() const override { return {560, 300}; }

    // The initials of the speaker the disc shows or is moving to (none during a pause in the talk).
    std::optional<QString> shownSpeaker() const;
    // How far the disc has come from the previous speaker to the shown one, 0..1.
    double speakerProgress() const;
    // How much of the video covers the speaker, 0..1.
    double videoOpacity() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void follow();
    void followSpeaker();
    void paintSpeaker(QPainter& painter);
    void paintDisc(QPainter& painter, const QRectF& disc, const std::optional<MeetingPerson>& person,
                   double glow, double opacity);
    void paintPauseVeil(QPainter& painter);
    void paintUnavailable(QPainter& painter, const QString& text);
    // What the stage says when the clock cannot play the meeting's audio; empty otherwise.
    QString unavailableText() const;
    void paintTimeCapsule(QPainter& painter);

    Meeting m_meeting;
    QPointer<PlaybackClock> m_clock;
    VideoPicture* m_video = nullptr;
    DSTween* m_speakerTween = nullptr;
    DSTween* m_videoTween = nullptr;
    std::optional<MeetingPerson> m_person;
    std::optional<MeetingPerson> m_previousPerson;
    double m_previousGlow = 0;
};
