#pragma once

#include "Models/Meetings/Meeting.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class PlaybackClock;
class PlayerCapsuleButton;
class PlayerGlyphButton;
class QLabel;

// The full-screen player's controls: the time line (the chapter bar when the meeting has chapters,
// else the speaker time line) over one row of play, the time, the speaker, the chapter, the speed
// and the way out of full screen, light on dark.
class MeetingFullscreenControls : public QWidget
{
public:
    MeetingFullscreenControls(Meeting meeting, PlaybackClock& clock, std::function<void()> onExit,
                              QWidget* parent = nullptr);

    PlayerGlyphButton* playButton() const { return m_play; }
    PlayerCapsuleButton* speedButton() const { return m_speed; }
    PlayerGlyphButton* exitButton() const { return m_exit; }
    QLabel* speakerName() const { return m_speakerName; }

private:
    QWidget* buildRow();
    void follow();

    Meeting m_meeting;
    QPointer<PlaybackClock> m_clock;
    std::function<void()> m_onExit;
    PlayerGlyphButton* m_play = nullptr;
    QLabel* m_time = nullptr;
    QWidget* m_speakerChip = nullptr;
    QLabel* m_speakerDot = nullptr;
    QLabel* m_speakerName = nullptr;
    QLabel* m_chapter = nullptr;
    PlayerCapsuleButton* m_speed = nullptr;
    PlayerGlyphButton* m_exit = nullptr;
};
