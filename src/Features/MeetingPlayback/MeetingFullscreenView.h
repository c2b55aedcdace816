#pragma once

#include "Models/Meetings/Meeting.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class MeetingFullscreenControls;
class PlaybackClock;
class VideoPicture;

// The content of the full-screen player: who is speaking, large, at the bottom centre of a black
// screen, and the controls over a dark gradient along the bottom, shown while the pointer is in
// the bottom 200 pt. A click outside the controls plays or pauses.
class MeetingFullscreenView : public QWidget
{
    Q_OBJECT

public:
    MeetingFullscreenView(Meeting meeting, PlaybackClock& clock, std::function<void()> onExit,
                          QWidget* parent = nullptr);

    bool controlsShown() const { return m_showControls; }
    MeetingFullscreenControls* controls() const { return m_controls; }
    // Where the speaker's disc and the caption under it stand when no screen video plays.
    QRectF speakerColumn() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void setControlsShown(bool shown);
    void placeControls();
    void paintControlsVeil(QPainter& painter) const;

    Meeting m_meeting;
    QPointer<PlaybackClock> m_clock;
    MeetingFullscreenControls* m_controls = nullptr;
    VideoPicture* m_video = nullptr;
    bool m_showControls = true;
};
