#pragma once

#include <QString>

#include <optional>

// A voice command the server found in a transcript: its name and the words it matched.
struct DictationCommand
{
    QString name;
    std::optional<QString> matchedText;

    friend bool operator==(const DictationCommand&, const DictationCommand&) = default;
};
