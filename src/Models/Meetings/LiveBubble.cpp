/*
 * Compares two bubbles by id, channel and text, the text through MeetingText.
 */
#include "Models/Meetings/LiveBubble.h"

#include "Models/Meetings/MeetingText.h"

bool operator==(const LiveBubble& a, const LiveBubble& b)
{
    return a.id == b.id && a.isMe == b.isMe && MeetingText::equal(a.text, b.text);
}
