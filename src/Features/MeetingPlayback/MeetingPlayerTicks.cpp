/*
 * Draws the time labels for the clock's current length and repaints on each clock change, since
 * that length may change with it. MeetingPlaybackFigures picks the tick values; the code here
 * places them in proportion along the line, which is narrower than the widget by the bleed on both
 * sides.
 */
#include "Features/MeetingPlayback/MeetingPlayerTicks.h"

#include "Features/MeetingPlayback/MeetingPlaybackFigures.h"
#include "Models/Meetings/MeetingFormat.h"
#include "Services/MeetingPlayback/PlaybackClock.h"
#include "Shared/Extensions/KSFont.h"
#include "Shared/Styles/DSColors.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace {

// The labels at the ends reach past the time line's edges: the row is this much wider on each side.
constexpr int kTicksBleed = 8;

} // namespace

MeetingPlayerTicks::MeetingPlayerTicks(qint64 meetingDuration, PlaybackClock& clock, QWidget* parent)
    : QWidget(parent), m_meetingDuration(meetingDuration), m_clock(&clock)
{
    setFixedHeight(12);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(&clock, &PlaybackClock::changed, this, qOverload<>(&QWidget::update));
}

void MeetingPlayerTicks::paintEvent(QPaintEvent*)
{
    if (!m_clock) {
        return;
    }
    QPainter painter(this);
    const QFont font = KSFont::ksSystem(10, QFont::Normal, KSFont::Design::Monospaced);
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    painter.setPen(DSColors::dsTertiary());
    const double length = MeetingPlaybackFigures::length(m_clock->duration(), m_meetingDuration);
    const double line = width() - 2 * kTicksBleed;
    for (qint64 tick : MeetingPlaybackFigures::tickValues(length)) {
        const QString label = MeetingFormat::clock(tick);
        // With a width of 416 the line is 400 long: a tick at 0 is held at 14 and centred at x =
        // 22, while one halfway sits at 208. On a line shorter than 28 the two limits cross and
        // the right one wins, a case that std::clamp does not allow.
        const double centre =
            kTicksBleed + std::min(std::max(line * double(tick) / length, 14.0), line - 14.0);
        const double labelWidth = metrics.horizontalAdvance(label);
        painter.drawText(QRectF(centre - labelWidth / 2, 0, labelWidth, 12), Qt::AlignCenter, label);
    }
}
