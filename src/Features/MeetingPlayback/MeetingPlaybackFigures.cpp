/*
 * Stateless calculations on turns, seconds and speeds, kept in one place so the card and the
 * full-screen player show the same figures.
 */
#include "Features/MeetingPlayback/MeetingPlaybackFigures.h"

#include "Models/Meetings/MeetingFormat.h"

#include <algorithm>

std::optional<int> MeetingPlaybackFigures::segmentIndex(const Meeting& meeting, double time)
{
    // The end is exclusive: with turns 0 to 10 and 10 to 20, time 10 belongs to the second. A
    // pause between turns gives no index.
    for (int i = 0; i < meeting.segments.size(); ++i) {
        const SpeakerSegment& segment = meeting.segments[i];
        if (double(segment.start) <= time && time < double(segment.end)) {
            return i;
        }
    }
    return std::nullopt;
}

QList<int> MeetingPlaybackFigures::pinnedIndices(const Meeting& meeting, double duration,
                                                 std::optional<int> current, double minWidth, double minGap)
{
    QList<int> pinned;
    // Starts far enough left for the first turn to pass a gap of up to 100 percent.
    double lastLeft = -100;
    for (int i = 0; i < meeting.segments.size(); ++i) {
        const SpeakerSegment& segment = meeting.segments[i];
        const double left = double(segment.start) / duration * 100;
        const double width = double(segment.end - segment.start) / duration * 100;
        // The duration must be above zero for these percentages. The current turn also moves
        // lastLeft, so its marker can push out the one after it.
        if (i == current || (width >= minWidth && left - lastLeft >= minGap)) {
            pinned.append(i);
            lastLeft = left;
        }
    }
    return pinned;
}

QList<qint64> MeetingPlaybackFigures::tickValues(double duration)
{
    const auto n = qint64(duration);
    // A length of 900 gives steps of 120 and ends at 840; 901 already gives steps of 300.
    const qint64 step = n <= 900 ? 120 : n <= 1800 ? 300 : n <= 3600 ? 600 : 1200;
    QList<qint64> values;
    for (qint64 t = 0; t <= n; t += step) {
        values.append(t);
    }
    return values;
}

QString MeetingPlaybackFigures::speedLabel(double speed)
{
    return (speed == 1.5 ? QStringLiteral("1.5") : QString::number(qint64(speed))) + QChar(0x00D7);
}

QString MeetingPlaybackFigures::timeLabel(double time, double duration)
{
    return MeetingFormat::clock(qint64(time)) + QStringLiteral(" / ") +
           MeetingFormat::clock(qint64(duration));
}

double MeetingPlaybackFigures::length(qint64 clockDuration, qint64 meetingDuration)
{
    // The floor of 1 lets callers divide by the length.
    return double(std::max<qint64>({clockDuration, meetingDuration, 1}));
}
