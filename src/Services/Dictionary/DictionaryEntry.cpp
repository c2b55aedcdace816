#include "Services/Dictionary/DictionaryEntry.h"

std::optional<DictionaryEntry::Kind> DictionaryEntry::kindFromRawValue(const QString& rawValue)
{
    if (rawValue == QLatin1String("term")) {
        return Kind::term;
    }
    if (rawValue == QLatin1String("snippet")) {
        return Kind::snippet;
    }
    return std::nullopt;
}

QString DictionaryEntry::rawValue(Kind kind)
{
    return kind == Kind::snippet ? QStringLiteral("snippet") : QStringLiteral("term");
}
