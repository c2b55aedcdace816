#pragma once

#include "Models/Meetings/Meeting.h"

#include <QPointer>
#include <QWidget>

class PlaybackClock;
class PlayerCapsuleButton;
class PlayerGlyphButton;
class QLabel;

// The lower part of the player card: play, the time, the speed and the full-screen button; the
// chapter playing and the participants with the speaker marked; the time line (the chapter bar
// when the meeting has chapters, else the speaker time line) and its time labels.
class MeetingPlayerControls : public QWidget
{
public:
    MeetingPlayerControls(Meeting meeting, PlaybackClock& clock, QWidget* parent = nullptr);

    PlayerGlyphButton* playButton() const { return m_play; }
    PlayerCapsuleButton* speedButton() const { return m_speed; }
    PlayerGlyphButton* fullscreenButton() const { return m_fullscreen; }

private:
    QWidget* buildTimeLine(PlaybackClock& clock);
    QWidget* buildButtonRow();
    QWidget* buildSpeakerRow();
    void follow();

    Meeting m_meeting;
    QPointer<PlaybackClock> m_clock;
    PlayerGlyphButton* m_play = nullptr;
    QLabel* m_time = nullptr;
    PlayerCapsuleButton* m_speed = nullptr;
    PlayerGlyphButton* m_fullscreen = nullptr;
    QLabel* m_chapter = nullptr;
    QList<QLabel*> m_chipNames;
};
