#pragma once

#include "Models/Meetings/LiveBubble.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <chrono>
#include <optional>

// Turns the two running transcripts of a recording (the user's microphone and the system audio)
// into one list of speech bubbles in the order their utterances began. A channel keeps filling its
// open bubble while it changes again within the pause; a change after a longer pause opens a new
// bubble with only what was said since the last change. Offsets count user-perceived characters.
class LiveTranscriptBubbles
{
public:
    static constexpr std::chrono::milliseconds kUtterancePause{1500};

    const QList<LiveBubble>& bubbles() const { return m_bubbles; }
    void clear();

    // Applies a channel's whole running text at `now`; true when the bubbles changed.
    bool apply(const QString& runningText, bool isMe, const QDateTime& now);

    // The text from the character offset `start` on, without white space, line breaks and the
    // marks ".,!?;:…" at either end.
    static QString bubbleText(const QString& text, qsizetype start);

private:
    struct Active
    {
        qint64 id = 0;
        qsizetype start = 0;
        qsizetype end = 0;
        QDateTime updated;
    };

    bool continueBubble(Active& active, const QString& runningText, qsizetype length, const QDateTime& now);
    bool openBubble(const QString& runningText, bool isMe, qsizetype length, const QDateTime& now);
    std::optional<Active>& activeFor(bool isMe) { return isMe ? m_mine : m_theirs; }

    QList<LiveBubble> m_bubbles;
    std::optional<Active> m_mine;
    std::optional<Active> m_theirs;
};
