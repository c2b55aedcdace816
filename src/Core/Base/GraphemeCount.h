#pragma once

#include <QString>
#include <QStringList>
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

// The text split into those grapheme clusters, in order.
inline QStringList graphemes(const QString& text)
{
    QStringList result;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    for (qsizetype end = finder.toNextBoundary(); end != -1; end = finder.toNextBoundary()) {
        if (end > start) {
            result.append(text.mid(start, end - start));
        }
        start = end;
    }
    return result;
}

// The first `count` grapheme clusters of the text; the whole text when it has no more.
inline QString leftGraphemes(const QString& text, qsizetype count)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    for (qsizetype taken = 0; taken < count; ++taken) {
        end = finder.toNextBoundary();
        if (end < 0) {
            return text;
        }
    }
    return text.left(end);
}
