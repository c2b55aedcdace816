#pragma once

#include "Models/Meetings/Meeting.h"

#include <QWidget>

class MeetingPlayerControls;
class MeetingPlayerStage;
class PlaybackClock;

// The player card of the meeting page: the stage over the controls, on a white card with round
// corners. It reads and drives the page's clock and owns no playback of its own.
class MeetingPlayer : public QWidget
{
public:
    MeetingPlayer(Meeting meeting, PlaybackClock& clock, QWidget* parent = nullptr);

    MeetingPlayerStage* stage() const { return m_stage; }
    MeetingPlayerControls* controls() const { return m_controls; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    MeetingPlayerStage* m_stage = nullptr;
    MeetingPlayerControls* m_controls = nullptr;
};
