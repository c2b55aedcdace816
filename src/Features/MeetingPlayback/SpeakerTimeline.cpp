/*
 * Draws the speaker turns, markers and playhead, and turns mouse input into seeks on the clock.
 * Position, length and marker choice are worked out anew from the clock at each paint and each hit
 * test; the state kept here is the hovered marker, its tweens, the pressed marker and the tooltip.
 * Painting and hit testing share pinned() and markerCentre(), so a marker can be clicked where it
 * is seen. The two styles differ in sizes, hit areas and layer order.
 */
#include "Features/MeetingPlayback/SpeakerTimeline.h"

#include "Features/MeetingPlayback/MeetingPlaybackFigures.h"
#include "Features/MeetingPlayback/SegmentTooltipView.h"
#include "Features/MeetingPlayback/SpeakerSegmentsBar.h"
#include "Models/Meetings/MeetingFormat.h"
#include "Services/MeetingPlayback/PlaybackClock.h"
#include "Shared/Extensions/Color.h"
#include "Shared/Extensions/KSFont.h"
#include "Shared/Styles/DSAnimation.h"
#include "Shared/Styles/DSColors.h"
#include "Shared/Styles/DSReduceMotion.h"
#include "Shared/Styles/DSTween.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

// The card's line: 52 pt of content, the playhead reaching 4 pt below it.
constexpr double kCardLineHeight = 52;
constexpr double kCardBarHeight = 14;
constexpr double kCardMarkerY = 23;
constexpr double kCardAvatar = 20;
constexpr double kCardHoverScale = 1.18;
constexpr double kFullscreenHoverScale = 1.35;
constexpr double kCardMarkerDim = 0.7;
// A card marker grows and lights up over this time when hovered, and back when left.
constexpr double kMarkerHoverSeconds = 0.15;
// The card's tooltip fades in and out with the hover; the full-screen one shows and hides at once.
constexpr double kCardTooltipFadeSeconds = 0.14;
// The full-screen line: 44 pt, a 6-pt track along its bottom.
constexpr double kFullscreenLineHeight = 44;
constexpr double kFullscreenTrack = 6;
constexpr double kFullscreenMarkerY = 24;
constexpr double kFullscreenMarker = 12;
constexpr double kFullscreenHitRadius = 10;
constexpr double kFullscreenMarkerDim = 0.8;
constexpr int kPlayheadOverhang = 4;

} // namespace

SpeakerTimeline::SpeakerTimeline(Meeting meeting, PlaybackClock& clock, Style style, QWidget* parent)
    : QWidget(parent), m_meeting(std::move(meeting)), m_clock(&clock), m_style(style)
{
    // Without tracking, move events would arrive only while a button is held and hovering would
    // not work.
    setMouseTracking(true);
    setFixedHeight(sizeHint().height());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(&clock, &PlaybackClock::changed, this, qOverload<>(&QWidget::update));
}

// The tooltip is created for the window and not for this widget, so the time line removes it
// itself.
SpeakerTimeline::~SpeakerTimeline()
{
    delete m_tooltip;
}

// The overhang is added to the line's own height, giving 56 for the card and 48 for full screen.
// The constructor fixes the height from this, so m_style has to be set before that call.
QSize SpeakerTimeline::sizeHint() const
{
    const double height = m_style == Style::Card ? kCardLineHeight : kFullscreenLineHeight;
    return {400, int(height) + kPlayheadOverhang};
}

// The fallback of 1 keeps the divisions by length() valid after the clock is gone.
double SpeakerTimeline::length() const
{
    return m_clock ? MeetingPlaybackFigures::length(m_clock->duration(), m_meeting.durationSeconds) : 1.0;
}

std::optional<int> SpeakerTimeline::current() const
{
    return m_clock ? MeetingPlaybackFigures::segmentIndex(m_meeting, m_clock->time()) : std::nullopt;
}

// The choice depends on the length and on the current turn, so the set of markers may change while
// the meeting plays. Callers ask again instead of keeping the list.
QList<int> SpeakerTimeline::pinned() const
{
    const bool card = m_style == Style::Card;
    return MeetingPlaybackFigures::pinnedIndices(m_meeting, length(), current(), card ? 3.2 : 1.2,
                                                 card ? 5.5 : 2.2);
}

QPointF SpeakerTimeline::markerCentre(int segment) const
{
    const SpeakerSegment& turn = m_meeting.segments[segment];
    const double x = width() * (double(turn.start) + double(turn.end - turn.start) * 0.5) / length();
    return {x, m_style == Style::Card ? kCardMarkerY : kFullscreenMarkerY};
}

bool SpeakerTimeline::markerContains(int segment, const QPointF& point) const
{
    const QPointF centre = markerCentre(segment);
    if (m_style == Style::Card) {
        // Covers the avatar and its stem at rest: with the centre at y = 23 the box runs from 8 to
        // 38, the avatar from 8 to 28 and the stem on to 38. It does not grow with the hover.
        return QRectF(centre.x() - 10, centre.y() - 15, 20, 30).contains(point);
    }
    return std::hypot(point.x() - centre.x(), point.y() - centre.y()) <= kFullscreenHitRadius;
}

std::optional<int> SpeakerTimeline::markerAt(const QPointF& point) const
{
    // The hovered marker lies on top of the others, then later markers over earlier ones.
    if (m_hovered && markerContains(*m_hovered, point)) {
        return m_hovered;
    }
    const QList<int> markers = pinned();
    // Walked backwards because painting goes forwards, so the marker seen on top is found first.
    // Turns whose speaker is not a participant have no painted marker and are passed over.
    for (auto it = markers.crbegin(); it != markers.crend(); ++it) {
        if (m_meeting.person(m_meeting.segments[*it].speaker) && markerContains(*it, point)) {
            return *it;
        }
    }
    return std::nullopt;
}

// Mouse moves arrive in streams, so an unchanged marker returns early. animateHover() needs the
// old value and showTooltip() reads the new one, so the assignment has to stay between them.
void SpeakerTimeline::setHovered(std::optional<int> segment)
{
    if (segment == m_hovered) {
        return;
    }
    animateHover(m_hovered, segment);
    m_hovered = segment;
    showTooltip();
    update();
}

// Sends the left marker's tween to 0 and the entered one's to 1. Each segment has its own tween,
// so one marker can shrink while its neighbour grows.
void SpeakerTimeline::animateHover(std::optional<int> from, std::optional<int> to)
{
    const bool reduceMotion = DSReduceMotion::instance().isOn();
    const auto drive = [&](int segment, double target) {
        auto found = m_hoverTweens.find(segment);
        if (found == m_hoverTweens.end()) {
            // Made on a segment's first hover and kept in the map for later ones, with this widget
            // as parent.
            auto* tween = new DSTween(0, this);
            connect(tween, &DSTween::valueChanged, this, qOverload<>(&QWidget::update));
            found = m_hoverTweens.emplace(segment, tween).first;
        }
        if (reduceMotion) {
            found->second->jumpTo(target);
        } else {
            found->second->animateTo(target, DSAnimation::dsEase(kMarkerHoverSeconds));
        }
    };
    if (from) {
        drive(*from, 0);
    }
    if (to) {
        drive(*to, 1);
    }
}

// A segment that was not hovered yet has no tween and counts as 0.
double SpeakerTimeline::hoverAmount(int segment) const
{
    const auto found = m_hoverTweens.find(segment);
    return found == m_hoverTweens.end() ? 0 : found->second->value();
}

// Halfway through the hover a card marker is at 1 + 0.18 * 0.5 = 1.09.
double SpeakerTimeline::markerScale(int segment) const
{
    const double grown = m_style == Style::Card ? kCardHoverScale : kFullscreenHoverScale;
    return 1 + (grown - 1) * hoverAmount(segment);
}

// Shows the bubble for the hovered marker, or dismisses it when nothing is hovered or the speaker
// is not a participant. The view is created on the first need and then reused.
void SpeakerTimeline::showTooltip()
{
    const auto person = m_hovered ? m_meeting.person(m_meeting.segments[*m_hovered].speaker) : std::nullopt;
    if (!person || !window()) {
        if (m_tooltip) {
            m_tooltip->dismiss();
        }
        return;
    }
    if (!m_tooltip) {
        m_tooltip = new SegmentTooltipView(window());
        m_tooltip->setFadeSeconds(m_style == Style::Card ? kCardTooltipFadeSeconds : 0);
    }
    const SpeakerSegment& turn = m_meeting.segments[*m_hovered];
    const QPointF centre = markerCentre(*m_hovered);
    // On the card the bubble ends 6 px above the marker's hit box, at y = 23 - 15 - 6 = 2. In full
    // screen the height is fixed at 10.
    const double bottom = m_style == Style::Card ? centre.y() - 15 - 6 : 10;
    const QPoint anchor = mapTo(window(), QPointF(centre.x(), bottom).toPoint());
    m_tooltip->showAt(SegmentTooltip(person->name, MeetingFormat::clock(turn.start), turn.quote), anchor);
}

// The order makes the layers: the strip, the card's playhead, the markers with the hovered one on
// top, and last the full-screen playhead. So the card's markers cover its playhead, while in full
// screen the playhead covers the markers.
void SpeakerTimeline::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool card = m_style == Style::Card;
    const double lineHeight = card ? kCardLineHeight : kFullscreenLineHeight;
    const double barHeight = card ? kCardBarHeight : kFullscreenTrack;
    const QRectF bar(0, lineHeight - barHeight, width(), barHeight);
    const auto playing = current();
    // Limits the rounded clip to the strip. Left in place, it would cut off the markers above it
    // and the end of the playhead below.
    painter.save();
    QPainterPath barShape;
    const double radius = card ? 5 : barHeight / 2;
    barShape.addRoundedRect(bar, radius, radius);
    painter.setClipPath(barShape);
    SpeakerSegmentsBar::paint(painter, bar, m_meeting, length(), playing,
                              card ? Color::hex(0xF4F3F8) : Color::withOpacity(Qt::white, 0.14));
    painter.restore();

    const double x = m_clock ? width() * m_clock->time() / length() : 0;
    painter.setPen(Qt::NoPen);
    if (card) {
        painter.setBrush(DSColors::dsPrimary());
        // Runs from y = 34 to 56, which is 4 px past the strip (38 to 52) at both ends.
        painter.drawRoundedRect(QRectF(x - 1, lineHeight + kPlayheadOverhang - 22, 2, 22), 1, 1);
    }
    QList<int> markers = pinned();
    // Moved to the end so it is painted last, which matches markerAt() testing it first.
    if (m_hovered && markers.contains(*m_hovered)) {
        markers.removeOne(*m_hovered);
        markers.append(*m_hovered);
    }
    for (int segment : markers) {
        const auto person = m_meeting.person(m_meeting.segments[segment].speaker);
        if (!person) {
            continue;
        }
        if (card) {
            paintCardMarker(painter, segment, *person, segment == playing);
        } else {
            paintFullscreenMarker(painter, segment, *person, segment == playing);
        }
    }
    if (!card) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        // Runs from y = 34 to 48 around the track at 38 to 44, again 4 px past each edge.
        painter.drawRoundedRect(QRectF(x - 1.5, lineHeight - barHeight / 2 - 7, 3, 14), 1.5, 1.5);
    }
}

void SpeakerTimeline::paintCardMarker(QPainter& painter, int segment, const MeetingPerson& person,
                                      bool playing) const
{
    const QPointF centre = markerCentre(segment);
    const double scale = markerScale(segment);
    painter.save();
    // The playing turn is at full strength; another one goes from 0.7 to 1 with the hover, so 0.85
    // halfway.
    painter.setOpacity(playing ? 1.0 : kCardMarkerDim + (1 - kCardMarkerDim) * hoverAmount(segment));
    painter.setPen(Qt::NoPen);
    painter.setBrush(Color::hex(person.colorHex));
    painter.drawRect(QRectF(centre.x() - 0.75, centre.y() + 5, 1.5, 10));
    // The avatar grows about its bottom centre.
    const double size = kCardAvatar * scale;
    // The bottom stays at y = 28, where the stem begins. Fully hovered, the avatar is 23.6 px high
    // and its top moves from 8 up to 4.4.
    const QRectF avatar(centre.x() - size / 2, centre.y() + 5 - size, size, size);
    painter.setBrush(Color::withOpacity(DSColors::dsShadowBase(), 0.2));
    painter.drawEllipse(avatar.translated(0, 1).adjusted(-0.75, -0.75, 0.75, 0.75));
    painter.setBrush(Qt::white);
    painter.drawEllipse(avatar);
    painter.setBrush(Color::hex(person.colorHex));
    painter.drawEllipse(avatar.adjusted(2 * scale, 2 * scale, -2 * scale, -2 * scale));
    painter.setPen(Qt::white);
    painter.setFont(KSFont::ksSystem(7 * scale, QFont::DemiBold));
    painter.drawText(avatar, Qt::AlignCenter, person.initials);
    painter.restore();
}

void SpeakerTimeline::paintFullscreenMarker(QPainter& painter, int segment, const MeetingPerson& person,
                                            bool playing) const
{
    const QPointF centre = markerCentre(segment);
    const double size = kFullscreenMarker * markerScale(segment);
    const QRectF dot(centre.x() - size / 2, centre.y() - size / 2, size, size);
    painter.save();
    // The hover's change of opacity runs with its growth; the playing turn's is at once.
    painter.setOpacity(playing ? 1.0
                               : kFullscreenMarkerDim + (1 - kFullscreenMarkerDim) * hoverAmount(segment));
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(dot);
    painter.setBrush(Color::hex(person.colorHex));
    // The white rim grows with the dot: 1.5 px at size 12, about 2 px at the hovered size of 16.2.
    const double ring = 1.5 * size / kFullscreenMarker;
    painter.drawEllipse(dot.adjusted(ring, ring, -ring, -ring));
    painter.restore();
}

void SpeakerTimeline::mouseMoveEvent(QMouseEvent* event)
{
    setHovered(markerAt(event->position()));
}

void SpeakerTimeline::leaveEvent(QEvent*)
{
    setHovered(std::nullopt);
}

// Remembers the marker under a left press for the release to compare with. Another button clears
// it.
void SpeakerTimeline::mousePressEvent(QMouseEvent* event)
{
    m_pressedMarker = event->button() == Qt::LeftButton ? markerAt(event->position()) : std::nullopt;
}

// A click on a marker seeks to the start of its turn, not to the point under the mouse. Press and
// release have to hit the same marker; a press on one that ends elsewhere counts as a click on the
// line and seeks by position.
void SpeakerTimeline::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_clock) {
        return;
    }
    const auto pressed = std::exchange(m_pressedMarker, std::nullopt);
    if (pressed && markerAt(event->position()) == pressed) {
        m_clock->seek(m_meeting.segments[*pressed].start);
        return;
    }
    // At least 1, so a line without width does not divide by zero.
    const double width = std::max(1, this->width());
    double fraction = event->position().x() / width;
    if (m_style == Style::Fullscreen) {
        fraction = std::clamp(fraction, 0.0, 1.0);
    }
    // Truncated toward zero: a release left of the line asks for a negative second, which the clock
    // takes as 0.
    m_clock->seek(qint64(std::trunc(fraction * length())));
}
