#pragma once

#include "Models/Meetings/Meeting.h"

#include <QColor>
#include <QRectF>

#include <optional>

class QPainter;

// The strip of speaker turns both time lines draw: each turn at its place on the length in its
// speaker's colour (grey for a speaker who is not a participant), the current turn at full
// strength and the others dimmed, over the caller's track colour. One paint pass, no state.
class SpeakerSegmentsBar
{
public:
    static void paint(QPainter& painter, const QRectF& rect, const Meeting& meeting, double duration,
                      std::optional<int> current, const QColor& background);
};
