#pragma once

#include "Models/Meetings/Meeting.h"
#include "Shared/Styles/Controls/DSSurfaceFrame.h"

class MeetingPlayerControls;
class MeetingPlayerStage;
class PlaybackClock;

// The player card of the meeting page: the stage over the controls, on a white card with round
// corners and the card shadow. It reads and drives the page's clock and owns no playback of its own.
class MeetingPlayer : public DSSurfaceFrame
{
public:
    MeetingPlayer(Meeting meeting, PlaybackClock& clock, QWidget* parent = nullptr);

    MeetingPlayerStage* stage() const { return m_stage; }
    MeetingPlayerControls* controls() const { return m_controls; }

private:
    MeetingPlayerStage* m_stage = nullptr;
    MeetingPlayerControls* m_controls = nullptr;
};
