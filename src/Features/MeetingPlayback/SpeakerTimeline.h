#pragma once

#include "Models/Meetings/Meeting.h"

#include <QPointer>
#include <QWidget>

#include <map>
#include <optional>

class DSTween;
class PlaybackClock;
class SegmentTooltipView;

// The speaker time line of the player: the bar of speaker turns, markers over selected turns, the
// playhead and, over a hovered marker, the turn's tooltip. A click seeks the clock to its place,
// a click on a marker to the marker's turn. The card draws it light with avatar markers; the
// full-screen player draws it on its dark backdrop with dots.
class SpeakerTimeline : public QWidget
{
public:
    enum class Style
    {
        Card,
        Fullscreen
    };

    SpeakerTimeline(Meeting meeting, PlaybackClock& clock, Style style, QWidget* parent = nullptr);
    ~SpeakerTimeline() override;

    std::optional<int> hoveredSegment() const { return m_hovered; }
    // Where the marker of a turn stands, for the tests and the tooltip.
    QPointF markerCentre(int segment) const;
    QList<int> pinned() const;
    // The scale of a turn's marker: it grows while hovered and shrinks back after.
    double markerScale(int segment) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    double length() const;
    std::optional<int> current() const;
    std::optional<int> markerAt(const QPointF& point) const;
    bool markerContains(int segment, const QPointF& point) const;
    void setHovered(std::optional<int> segment);
    void showTooltip();
    void animateHover(std::optional<int> from, std::optional<int> to);
    double hoverAmount(int segment) const;
    void paintCardMarker(QPainter& painter, int segment, const MeetingPerson& person, bool playing) const;
    void paintFullscreenMarker(QPainter& painter, int segment, const MeetingPerson& person,
                               bool playing) const;

    Meeting m_meeting;
    QPointer<PlaybackClock> m_clock;
    Style m_style;
    std::optional<int> m_hovered;
    std::optional<int> m_pressedMarker;
    QPointer<SegmentTooltipView> m_tooltip;
    // How hovered each card marker is, 0..1, for the markers that have been hovered.
    std::map<int, DSTween*> m_hoverTweens;
};
