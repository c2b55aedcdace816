/*
 * Draws a bar with one segment per chapter, filled up to the playback time, and turns pointer
 * positions into a hovered chapter, a tooltip and seeks. Times and pixels share one scale,
 * barWidth() over length(), counted from the bar's left end; barX() and the painter's translation
 * both remove the same inset. Pointer moves go through setHoverX(), which grows the hovered
 * segment and updates the tooltip, while a left release seeks the clock. The clock's changed
 * signal repaints the bar. Chapters must be sorted by start, as indexAt() and endOf() rely on it.
 */
#include "Features/MeetingPlayback/MeetingChapterTimeline.h"

#include "Features/MeetingPlayback/ChapterTooltip.h"
#include "Features/MeetingPlayback/MeetingPlaybackFigures.h"
#include "Models/Meetings/MeetingFormat.h"
#include "Services/MeetingPlayback/PlaybackClock.h"
#include "Shared/Extensions/Color.h"
#include "Shared/Styles/DSAnimation.h"
#include "Shared/Styles/DSColors.h"
#include "Shared/Styles/DSReduceMotion.h"
#include "Shared/Styles/DSShadow.h"
#include "Shared/Styles/DSShadowCache.h"
#include "Shared/Styles/DSTween.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kChapterCardHeight = 52;
constexpr double kChapterCardBar = 8;
constexpr double kChapterFullscreenHeight = 44;
constexpr double kChapterFullscreenBar = 6;
constexpr double kChapterHoverGrowth = 4;
constexpr double kChapterPlayheadGrowth = 6;
constexpr double kChapterGap = 2;
constexpr double kChapterRadius = 2;
constexpr double kChapterHoverSeconds = 0.12;
// The tooltip's centre keeps this far from either end of the bar; its bottom stands this far
// above an unhovered segment.
constexpr double kChapterTipEdge = 90;
constexpr double kChapterTipLift = 10;

// Whole seconds of a time, truncated toward zero; nothing for a time no integer holds.
std::optional<qint64> chapterWholeSeconds(double seconds)
{
    // The limit as a double rounds up to 2^63, which no qint64 holds, hence >= and not >. The
    // check has to come before the cast, which is undefined for such values and for NaN. A time of
    // 61.9 gives 61.
    if (!std::isfinite(seconds) || std::abs(seconds) >= double(std::numeric_limits<qint64>::max())) {
        return std::nullopt;
    }
    return qint64(std::trunc(seconds));
}

} // namespace

MeetingChapterTimeline::MeetingChapterTimeline(QList<MeetingChapter> chapters, PlaybackClock& clock,
                                               qint64 meetingSeconds, Style style, QWidget* parent)
    : QWidget(parent), m_chapters(std::move(chapters)), m_clock(&clock), m_meetingSeconds(meetingSeconds),
      m_style(style)
{
    // Without tracking, move events come only while a button is held, and hovering would do
    // nothing.
    setMouseTracking(true);
    setFixedHeight(int(lineHeight()));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // m_grow runs parallel to m_chapters: the same index is used in both, so they must keep the
    // same length.
    for (qsizetype i = 0; i < m_chapters.size(); ++i) {
        auto* tween = new DSTween(0, this);
        connect(tween, &DSTween::valueChanged, this, qOverload<>(&QWidget::update));
        m_grow.append(tween);
    }
    connect(&clock, &PlaybackClock::changed, this, qOverload<>(&QWidget::update));
}

MeetingChapterTimeline::~MeetingChapterTimeline()
{
    // The tooltip's parent is the window, not this widget, so it would outlive the timeline
    // without this. Before the first hover there is none, and deleting null does nothing.
    delete m_tooltip;
}

ChapterTooltip* MeetingChapterTimeline::tooltip() const
{
    return m_tooltip;
}

int MeetingChapterTimeline::horizontalInset(Style style)
{
    const double bar = style == Style::Card ? kChapterCardBar : kChapterFullscreenBar;
    // This is the playhead's radius, so the round head fits inside the widget at both ends of the
    // bar: (8 + 6) / 2 = 7 for the card, 6 for full screen.
    return int(std::ceil((bar + kChapterPlayheadGrowth) / 2));
}

QSize MeetingChapterTimeline::sizeHint() const
{
    return {400, int(lineHeight())};
}

double MeetingChapterTimeline::lineHeight() const
{
    return m_style == Style::Card ? kChapterCardHeight : kChapterFullscreenHeight;
}

double MeetingChapterTimeline::segmentHeight() const
{
    return m_style == Style::Card ? kChapterCardBar : kChapterFullscreenBar;
}

double MeetingChapterTimeline::barWidth() const
{
    // A widget narrower than its two insets gives 0, so code dividing by this width checks it
    // first.
    return std::max(0, width() - 2 * horizontalInset(m_style));
}

double MeetingChapterTimeline::length() const
{
    return MeetingPlaybackFigures::length(m_clock ? m_clock->duration() : 0, m_meetingSeconds);
}

double MeetingChapterTimeline::barX(double widgetX) const
{
    return widgetX - horizontalInset(m_style);
}

int MeetingChapterTimeline::indexAt(double time) const
{
    // The search runs from the last chapter back, so with starts 0, 60 and 180 a time of 90 gives
    // index 1, and of two chapters with the same start the later wins. A time before the first
    // start gives 0, and so does an empty list, which callers must rule out themselves.
    for (qsizetype i = m_chapters.size() - 1; i >= 0; --i) {
        if (double(m_chapters[i].start) <= time) {
            return int(i);
        }
    }
    return 0;
}

double MeetingChapterTimeline::endOf(int index) const
{
    // A chapter runs to the start of the next one, the last to the end of the recording's length.
    return index + 1 < m_chapters.size() ? double(m_chapters[index + 1].start) : length();
}

std::optional<int> MeetingChapterTimeline::hoveredIndex() const
{
    return m_hovered;
}

QRectF MeetingChapterTimeline::segmentRect(int index) const
{
    // On a bar 600 wide for 300 seconds, a chapter from 60 to 180 starts at 120 and is 240 wide,
    // 238 after the gap; the last chapter has no gap. A very short chapter keeps a width of 1.
    // Hover growth spreads evenly up and down, as the top is worked out from the grown height.
    const double w = barWidth();
    const double d = length();
    const double start = double(m_chapters[index].start);
    const double left = w * start / d;
    const double raw = w * (endOf(index) - start) / d;
    const double gap = index + 1 < m_chapters.size() ? kChapterGap : 0;
    const double height = segmentHeight() + kChapterHoverGrowth * m_grow[index]->value();
    return {left, (lineHeight() - height) / 2, std::max(1.0, raw - gap), height};
}

double MeetingChapterTimeline::playedWidth(int index) const
{
    const double time = m_clock ? m_clock->time() : 0;
    // The result is negative for a chapter still ahead and too wide for one already passed, so the
    // next line limits it to the segment. At 90 seconds on a bar 600 wide for 300, a chapter
    // starting at 60 is filled for 60.
    const double played = barWidth() * (time - double(m_chapters[index].start)) / length();
    return std::max(0.0, std::min(segmentRect(index).width(), played));
}

QPointF MeetingChapterTimeline::playheadCentre() const
{
    const double time = m_clock ? m_clock->time() : 0;
    // A clock running past the length leaves the head at the bar's end.
    return {barWidth() * std::min(1.0, time / length()), lineHeight() / 2};
}

void MeetingChapterTimeline::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(horizontalInset(m_style), 0);
    for (int i = 0; i < m_chapters.size(); ++i) {
        paintSegment(painter, i);
    }
    paintPlayhead(painter);
}

void MeetingChapterTimeline::paintSegment(QPainter& painter, int index) const
{
    const bool card = m_style == Style::Card;
    const QRectF segment = segmentRect(index);
    QPainterPath shape;
    shape.addRoundedRect(segment, kChapterRadius, kChapterRadius);
    painter.save();
    // The clip keeps the square edges of both fills inside the rounded corners. It lasts until
    // restore(), without which the next segment would be cut by this one's shape.
    painter.setClipPath(shape);
    painter.fillRect(segment, card ? Color::hex(0xE6E4EE) : Color::withOpacity(Qt::white, 0.22));
    const double played = playedWidth(index);
    if (played > 0) {
        painter.fillRect(QRectF(segment.left(), segment.top(), played, segment.height()),
                         card ? DSColors::dsPrimary() : QColor(Qt::white));
    }
    painter.restore();
}

void MeetingChapterTimeline::paintPlayhead(QPainter& painter) const
{
    const double diameter = segmentHeight() + kChapterPlayheadGrowth;
    const QPointF centre = playheadCentre();
    const QRectF head(centre.x() - diameter / 2, centre.y() - diameter / 2, diameter, diameter);
    DSShadowCache::paint(painter, head, diameter / 2, DSShadow{Color::withOpacity(Qt::black, 0.18), 2, 1});
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_style == Style::Card ? DSColors::dsPrimary() : QColor(Qt::white));
    painter.drawEllipse(head);
}

void MeetingChapterTimeline::mouseMoveEvent(QMouseEvent* event)
{
    // Positions over the insets count as the nearest end of the bar.
    setHoverX(std::clamp(barX(event->position().x()), 0.0, barWidth()));
}

void MeetingChapterTimeline::leaveEvent(QEvent*)
{
    setHoverX(std::nullopt);
}

void MeetingChapterTimeline::setHoverX(std::optional<double> x)
{
    m_hoverX = x;
    std::optional<int> hovered;
    if (x && !m_chapters.isEmpty() && barWidth() > 0) {
        hovered = indexAt(*x / barWidth() * length());
    }
    // The growth tweens are driven only when the pointer enters another segment; moves within one
    // segment just update the tooltip.
    if (hovered != m_hovered) {
        const bool reduceMotion = DSReduceMotion::instance().isOn();
        const auto drive = [&](int index, double target) {
            if (reduceMotion) {
                m_grow[index]->jumpTo(target);
            } else {
                m_grow[index]->animateTo(target, DSAnimation::dsEase(kChapterHoverSeconds));
            }
        };
        if (m_hovered) {
            drive(*m_hovered, 0);
        }
        if (hovered) {
            drive(*hovered, 1);
        }
        // Must be set before showTooltip(), which takes the title from it.
        m_hovered = hovered;
    }
    showTooltip();
    update();
}

void MeetingChapterTimeline::showTooltip()
{
    // The time shown is the one under the pointer, not the chapter's start.
    const auto seconds =
        m_hoverX && barWidth() > 0 ? chapterWholeSeconds(*m_hoverX / barWidth() * length()) : std::nullopt;
    if (!m_hovered || !seconds || !window()) {
        if (m_tooltip) {
            m_tooltip->dismiss();
        }
        return;
    }
    // Created on the first hover, when the widget already sits in its window, and reused
    // afterwards.
    if (!m_tooltip) {
        m_tooltip = new ChapterTooltip(window());
    }
    const double w = barWidth();
    // On a bar 600 wide a pointer at 20 gives 90 and one at 580 gives 510. Below 180 the two
    // limits cross and the right one wins; std::clamp must not be used here, as it needs its
    // limits in order.
    const double centre = std::min(std::max(*m_hoverX, kChapterTipEdge), w - kChapterTipEdge);
    // Measured from the unhovered height, so the tooltip does not move while the segment grows:
    // (52 - 8) / 2 - 10 = 12 for the card.
    const double bottom = (lineHeight() - segmentHeight()) / 2 - kChapterTipLift;
    const QPointF anchor(centre + horizontalInset(m_style), bottom);
    m_tooltip->showAt(m_chapters[*m_hovered].title, MeetingFormat::clock(*seconds),
                      mapTo(window(), anchor.toPoint()));
}

// The press is the bar's, so the view around it (the full-screen player plays and pauses on a
// click) never sees it; only the release seeks.
void MeetingChapterTimeline::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

void MeetingChapterTimeline::mouseReleaseEvent(QMouseEvent* event)
{
    const double w = barWidth();
    if (event->button() != Qt::LeftButton || !m_clock || w <= 0) {
        return;
    }
    // After a press here the release can come from beyond the bar, and clamping turns it into a
    // seek to the nearest end. On a bar 600 wide for 300 seconds, 450 gives 0.75 and so second
    // 225.
    const double fraction = std::clamp(barX(event->position().x()) / w, 0.0, 1.0);
    if (const auto seconds = chapterWholeSeconds(fraction * length())) {
        m_clock->seek(*seconds);
    }
}
