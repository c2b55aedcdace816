/*
 * Fills the track, then draws the turns in list order, so a later turn covers an earlier one where
 * they overlap. The duration is a divisor and must be above zero.
 */
#include "Features/MeetingPlayback/SpeakerSegmentsBar.h"

#include "Shared/Extensions/Color.h"

#include <QHash>
#include <QPainter>

#include <algorithm>

void SpeakerSegmentsBar::paint(QPainter& painter, const QRectF& rect, const Meeting& meeting, double duration,
                               std::optional<int> current, const QColor& background)
{
    painter.fillRect(rect, background);
    QHash<QString, QColor> colors;
    for (const MeetingPerson& person : meeting.participants) {
        colors.insert(person.initials, Color::hex(person.colorHex));
    }
    const double width = rect.width();
    for (int i = 0; i < meeting.segments.size(); ++i) {
        const SpeakerSegment& segment = meeting.segments[i];
        const double x = width * double(segment.start) / duration;
        // Very short turns keep half a pixel: 1 s of 3600 on a 600 px strip would be 0.17 px.
        const double w = std::max(0.5, width * double(segment.end - segment.start) / duration);
        QColor color = colors.value(segment.speaker, QColor(Qt::gray));
        // An empty current equals no index, so between turns the whole strip is dimmed.
        color.setAlphaF(float(i == current ? 1.0 : 0.6));
        painter.fillRect(QRectF(rect.left() + x, rect.top(), w, rect.height()), color);
    }
}
