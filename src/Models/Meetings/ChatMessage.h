#pragma once

#include <QString>
#include <QUuid>

#include <optional>

// One message of a chat about a meeting. Every message gets its own identity, so two messages
// with the same role and text are still two messages.
struct ChatMessage
{
    enum class Role
    {
        user,
        assistant
    };
    enum class Vote
    {
        up,
        down
    };

    ChatMessage(Role role, QString text, std::optional<Vote> vote = std::nullopt);

    QUuid id;
    Role role;
    QString text;
    std::optional<Vote> vote;

    friend bool operator==(const ChatMessage& a, const ChatMessage& b);
};
