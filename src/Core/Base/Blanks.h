#pragma once

#include <QString>

// Blanks as the texts the agents and the user write are read: tabs and every space separator (the
// no-break ones included), never line breaks.
namespace Blanks {

inline bool isBlank(QChar c)
{
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

// The text without the blanks at either end.
inline QString trimmed(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isBlank(text.at(start))) {
        ++start;
    }
    while (end > start && isBlank(text.at(end - 1))) {
        --end;
    }
    return text.mid(start, end - start);
}

} // namespace Blanks
