#pragma once

#include <QString>

#include <optional>

// The fields of one server text transform.
struct TextTransformRequest
{
    QString text;
    std::optional<QString> selectedText;
    std::optional<QString> browserName;
    std::optional<QString> appBundleID;
    bool skipAppStyle = false;
    std::optional<QString> commandName;
    std::optional<QString> commandRawText;
    QString token;

    friend bool operator==(const TextTransformRequest&, const TextTransformRequest&) = default;
};
