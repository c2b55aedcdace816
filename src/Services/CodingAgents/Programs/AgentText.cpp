/*
 * Cuts texts down to a single line for display, either by joining all their lines or by picking
 * one of them.
 */
#include "Services/CodingAgents/Programs/AgentText.h"

#include "Core/Base/GraphemeCount.h"

#include <QStringList>

#include <algorithm>

QString AgentText::oneLine(const QString& text)
{
    // Feeds become blanks before the trim, so feeds at the ends go too: "\n a b\t" gives "a b",
    // while blanks inside stay.
    QString line = text;
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    qsizetype start = 0;
    qsizetype end = line.size();
    auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (start < end && blank(line.at(start))) {
        ++start;
    }
    while (end > start && blank(line.at(end - 1))) {
        --end;
    }
    return line.mid(start, end - start);
}

QString AgentText::firstLine(const QString& text, qsizetype limit)
{
    // Space separators include the no-break space, so a line of those alone is passed over too.
    const auto spaceOrTab = [](QChar c) {
        return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
    };
    const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        if (!std::all_of(line.begin(), line.end(), spaceOrTab)) {
            return leftGraphemes(line, limit);
        }
    }
    return QString();
}
