#pragma once

#include <QString>

#include <optional>

// One replacement of the personal dictionary: the heard phrase and the text that takes its place.
struct DictionaryEntry
{
    enum class Kind
    {
        term,
        snippet
    };

    QString id;
    QString heard;
    QString replacement;
    Kind kind = Kind::term;
    bool isEnabled = true;

    // "term" or "snippet", matched exactly (same letter case); nothing for any other text.
    static std::optional<Kind> kindFromRawValue(const QString& rawValue);
    static QString rawValue(Kind kind);

    friend bool operator==(const DictionaryEntry&, const DictionaryEntry&) = default;
};
