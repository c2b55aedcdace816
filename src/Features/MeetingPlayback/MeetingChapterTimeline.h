#pragma once

#include "Models/Meetings/MeetingChapter.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>

class ChapterTooltip;
class DSTween;
class PlaybackClock;

// The player's time line for a meeting with chapters: one rounded segment per chapter along the
// meeting's length, each filled up to the playback position, a round playhead, the chapter under
// the pointer named in a tooltip with the pointer's time, and a click that seeks the clock to the
// time under it. Chapters are drawn in list order; a segment ends where the next in the list
// begins. The card draws it light, the full-screen player white on its dark backdrop.
class MeetingChapterTimeline : public QWidget
{
public:
    enum class Style
    {
        Card,
        Fullscreen
    };

    // The length it stands for is the greater of the clock's and `meetingSeconds`, at least a second.
    MeetingChapterTimeline(QList<MeetingChapter> chapters, PlaybackClock& clock, qint64 meetingSeconds,
                           Style style = Style::Card, QWidget* parent = nullptr);
    ~MeetingChapterTimeline() override;

    // The playhead may reach past either end of the bar by its radius; the bar is inset by it.
    static int horizontalInset(Style style);
    // The bar's width and its seconds.
    double barWidth() const;
    double length() const;
    // A chapter's segment in the bar's coordinates (x from the bar's left end), hover included.
    QRectF segmentRect(int index) const;
    double playedWidth(int index) const;
    QPointF playheadCentre() const;
    std::optional<double> hoverX() const { return m_hoverX; }
    std::optional<int> hoveredIndex() const;
    ChapterTooltip* tooltip() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    double lineHeight() const;
    double segmentHeight() const;
    int indexAt(double time) const;
    double endOf(int index) const;
    double barX(double widgetX) const;
    void setHoverX(std::optional<double> x);
    void showTooltip();
    void paintSegment(QPainter& painter, int index) const;
    void paintPlayhead(QPainter& painter) const;

    QList<MeetingChapter> m_chapters;
    QPointer<PlaybackClock> m_clock;
    qint64 m_meetingSeconds;
    Style m_style;
    std::optional<double> m_hoverX;
    std::optional<int> m_hovered;
    // How hovered each segment is, 0..1: its height grows by 4 pt with it.
    QList<DSTween*> m_grow;
    QPointer<ChapterTooltip> m_tooltip;
};
