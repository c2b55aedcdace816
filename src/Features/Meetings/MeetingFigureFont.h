#pragma once

#include <QFont>

// The font of figures that count (clocks, percentages): the interface face's size and weight in a
// family whose digits share one advance, so a ticking clock keeps its width.
class MeetingFigureFont
{
public:
    static QFont make(double size, QFont::Weight weight = QFont::Normal);
};
