#pragma once

#include <QString>

#include <optional>

// The server's answer to a transform: the text and what to do with it ("paste", "show_result",
// "open_url", ...), carried on whole to the result handler.
struct TextTransformResult
{
    QString result;
    QString original;
    QString actionType;
    std::optional<QString> payload;
    std::optional<QString> display;

    friend bool operator==(const TextTransformResult&, const TextTransformResult&) = default;
};
