/*
 * Takes the system font for size and weight, then replaces only its family.
 */
#include "Features/Meetings/MeetingFigureFont.h"

#include "Shared/Extensions/KSFont.h"

QFont MeetingFigureFont::make(double size, QFont::Weight weight)
{
    QFont font = KSFont::ksSystem(size, weight);
    font.setFamily(KSFont::figureFamily());
    return font;
}
