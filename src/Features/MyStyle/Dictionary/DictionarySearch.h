#pragma once

#include "Services/Dictionary/DictionaryEntry.h"

#include <QList>
#include <QString>

// The dictionary tab's search: the query without outer spaces and tabs (line breaks stay),
// lower-cased, found anywhere in an entry's heard phrase or replacement. An empty query keeps
// every entry; the order is the dictionary's.
class DictionarySearch
{
public:
    static QString needle(const QString& query);
    static QList<DictionaryEntry> filter(const QList<DictionaryEntry>& entries, const QString& query);
};
