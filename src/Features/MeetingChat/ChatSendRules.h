#pragma once

#include <QString>

#include <optional>

// When the chat's question field sends. The send button lights up as soon as the draft holds more
// than spaces and tabs, and is pressable only then and while no answer is awaited. A question goes
// to the store trimmed of white space and line breaks, and a blank one is never sent. Return sends
// like the button, except while an answer is awaited: the typed question then stays in the field.
struct ChatSendRules
{
    static bool isLit(const QString& draft);
    static bool canPressSend(const QString& draft, bool awaitingAnswer);
    static bool returnSends(bool awaitingAnswer) { return !awaitingAnswer; }
    // The question to ask; nothing when the text is blank.
    static std::optional<QString> question(const QString& text);
};
