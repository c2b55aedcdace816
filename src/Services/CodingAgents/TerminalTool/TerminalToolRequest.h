#pragma once

#include <QString>

#include <optional>

// One request to the terminal tool server. On the wire: line 1 is the command word, optionally
// followed by "@" and a decimal task number; line 2 the project (or an agent's name for "event",
// a sub-command for "task"); lines 3 and on the text; a line "END" closes the request.
struct TerminalToolRequest
{
    QString command; // lower-cased
    std::optional<QString> project;
    QString text;
    std::optional<int> taskID;

    friend bool operator==(const TerminalToolRequest&, const TerminalToolRequest&) = default;

    // None when the text holds no command word.
    static std::optional<TerminalToolRequest> parse(const QString& text);
    // The reply to an empty, unreadable or unrecognised request.
    static QString usage();
    // The whole decimal number the text reads as (an optional sign allowed), or none.
    static std::optional<int> decimal(const QString& text);
};
