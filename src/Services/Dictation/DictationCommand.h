#pragma once

#include <QString>

#include <optional>

// A voice command the server found in a transcript: its name and the words it matched, with the
// id and the display name the overlay's chip shows.
struct DictationCommand
{
    QString name;
    std::optional<QString> matchedText;
    QString id;
    QString displayName;

    friend bool operator==(const DictationCommand&, const DictationCommand&) = default;
};
