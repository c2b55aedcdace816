/*
 * Both sides are lower-cased and compared as plain substrings: needle prepares the query once,
 * then filter walks the entries and copies the matches.
 */
#include "Features/MyStyle/Dictionary/DictionarySearch.h"

namespace {

bool isBlank(QChar character)
{
    return character == QLatin1Char('\t') || character.category() == QChar::Separator_Space;
}

} // namespace

QString DictionarySearch::needle(const QString& query)
{
    qsizetype start = 0;
    qsizetype end = query.size();
    while (start < end && isBlank(query.at(start))) {
        ++start;
    }
    while (end > start && isBlank(query.at(end - 1))) {
        --end;
    }
    // For "\t Foo bar " start stops at 2 and end at 9, so mid(2, 7) gives "foo bar". An all-blank
    // query ends with start equal to end and gives an empty needle.
    return query.mid(start, end - start).toLower();
}

QList<DictionaryEntry> DictionarySearch::filter(const QList<DictionaryEntry>& entries, const QString& query)
{
    const QString wanted = needle(query);
    if (wanted.isEmpty()) {
        return entries;
    }
    QList<DictionaryEntry> found;
    for (const DictionaryEntry& entry : entries) {
        if (entry.heard.toLower().contains(wanted) || entry.replacement.toLower().contains(wanted)) {
            found.append(entry);
        }
    }
    return found;
}
