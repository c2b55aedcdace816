#pragma once

#include <QPointer>
#include <QWidget>

class PlaybackClock;

// The row of time labels under the card's time line, one every 2, 5, 10 or 20 minutes as the
// meeting grows, each kept 14 pt from the line's edges. The row reaches 8 pt past the line on
// either side, so the labels at the ends are not cut.
class MeetingPlayerTicks : public QWidget
{
public:
    MeetingPlayerTicks(qint64 meetingDuration, PlaybackClock& clock, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qint64 m_meetingDuration = 0;
    QPointer<PlaybackClock> m_clock;
};
