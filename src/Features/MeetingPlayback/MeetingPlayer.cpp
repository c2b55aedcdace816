#include "Features/MeetingPlayback/MeetingPlayer.h"

#include "Features/MeetingPlayback/MeetingPlayerControls.h"
#include "Features/MeetingPlayback/MeetingPlayerStage.h"
#include "Shared/Extensions/Color.h"
#include "Shared/Styles/DSColors.h"

#include <QPainter>
#include <QVBoxLayout>

MeetingPlayer::MeetingPlayer(Meeting meeting, PlaybackClock& clock, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("meetingPlayer"));
    m_stage = new MeetingPlayerStage(meeting, clock, this);
    m_controls = new MeetingPlayerControls(std::move(meeting), clock, this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_stage);
    column->addWidget(m_controls);
}

void MeetingPlayer::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Color::withOpacity(DSColors::dsLineBase(), 0.08), 1));
    painter.setBrush(DSColors::dsSurface());
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
}
