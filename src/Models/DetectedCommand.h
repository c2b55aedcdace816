#pragma once

#include <QString>

#include <optional>

// A voice command the server found in a dictation's transcript, on its way to the overlay.
// matchedText is the part of the transcript the server took as the command, when it says so.
struct DetectedCommand
{
    QString id;
    QString name;
    QString displayName;
    std::optional<QString> matchedText;

    friend bool operator==(const DetectedCommand&, const DetectedCommand&) = default;
};
