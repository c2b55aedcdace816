#pragma once

#include <QString>

#include <optional>

// A voice command the server found in a finished dictation. matchedText is the part of the
// dictated text in which it was recognised, when the server names it.
struct DetectedCommand
{
    QString id;
    QString name;
    QString displayName;
    std::optional<QString> matchedText;

    friend bool operator==(const DetectedCommand&, const DetectedCommand&) = default;
};
