#pragma once

#include <QString>

// One speech bubble of a running recording's live transcript; its text grows while the speaker
// goes on. isMe marks the user's microphone channel.
struct LiveBubble
{
    qint64 id = 0;
    bool isMe = false;
    QString text;

    friend bool operator==(const LiveBubble& a, const LiveBubble& b);
};
