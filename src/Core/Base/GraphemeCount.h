#pragma once

#include <QString>
#include <QTextBoundaryFinder>

// How many characters a reader sees in the text: grapheme clusters, so an accented letter written
// with a combining mark, or an emoji with a skin tone, counts once.
inline qsizetype graphemeCount(const QString& text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() > 0) {
        ++count;
    }
    return count;
}
