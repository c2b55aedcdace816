#pragma once

#include "Models/Meetings/Meeting.h"

#include <QList>
#include <QString>

#include <optional>

// What the player's views compute from the meeting and the clock: the current speaker turn, the
// turns that get a marker, the time labels and the texts of the time and the speed.
class MeetingPlaybackFigures
{
public:
    // The first turn with start <= t < end.
    static std::optional<int> segmentIndex(const Meeting& meeting, double time);
    // The turns that get a marker: the current one always; another when it is at least
    // `minWidth` percent of the length long and starts at least `minGap` percent after the last
    // marker's turn.
    static QList<int> pinnedIndices(const Meeting& meeting, double duration, std::optional<int> current,
                                    double minWidth, double minGap);
    // 0, step, 2 x step ... up to the whole seconds of the length; the step grows with the length.
    static QList<qint64> tickValues(double duration);
    // "1×", "1.5×", "2×".
    static QString speedLabel(double speed);
    // "01:05 / 12:00".
    static QString timeLabel(double time, double duration);
    // The card's length: the clock's, the meeting's, at least a second.
    static double length(qint64 clockDuration, qint64 meetingDuration);
};
