/*
 * Gives each new message a random id and compares messages by it along with role, text and vote.
 */
#include "Models/Meetings/ChatMessage.h"

#include "Models/Meetings/MeetingText.h"

ChatMessage::ChatMessage(Role role, QString text, std::optional<Vote> vote)
    : id(QUuid::createUuid()), role(role), text(std::move(text)), vote(vote)
{}

bool operator==(const ChatMessage& a, const ChatMessage& b)
{
    return a.id == b.id && a.role == b.role && MeetingText::equal(a.text, b.text) && a.vote == b.vote;
}
