#include "Services/CodingAgents/Programs/AgentText.h"

QString AgentText::oneLine(const QString& text)
{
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
