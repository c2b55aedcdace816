/*
 * Stacks the stage directly on the controls, with no margin or gap, and gives both the same clock,
 * through which they stay in step.
 */
#include "Features/MeetingPlayback/MeetingPlayer.h"

#include "Features/MeetingPlayback/MeetingPlayerControls.h"
#include "Features/MeetingPlayback/MeetingPlayerStage.h"
#include "Shared/Styles/DSColors.h"

#include <QVBoxLayout>

MeetingPlayer::MeetingPlayer(Meeting meeting, PlaybackClock& clock, QWidget* parent)
    : DSSurfaceFrame(DSElevation::card, 14, DSColors::dsSurface(), parent)
{
    setObjectName(QStringLiteral("meetingPlayer"));
    // The stage must be made first, because the next line moves the meeting away.
    m_stage = new MeetingPlayerStage(meeting, clock, this);
    m_controls = new MeetingPlayerControls(std::move(meeting), clock, this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_stage);
    column->addWidget(m_controls);
}
