/*
 * Cuts each channel's growing transcript into bubbles by remembering, per channel, where its open
 * bubble starts and how far the text had reached. apply() either refills the open bubble from its
 * start offset or opens a new one at the last end offset. Both channels share one list, so bubbles
 * stand in the order they were opened.
 */
#include "Services/MeetingStore/LiveTranscriptBubbles.h"

#include "Core/Base/GraphemeCount.h"

namespace {

bool isTrimmed(QChar c)
{
    switch (c.unicode()) {
    case 0x0009:
    case 0x000A:
    case 0x000B:
    case 0x000C:
    case 0x000D:
    case 0x0085:
    case 0x2028:
    case 0x2029:
    case u'.':
    case u',':
    case u'!':
    case u'?':
    case u';':
    case u':':
    case 0x2026:
        return true;
    default:
        // Covers the plain space and others such as the no-break space.
        return c.category() == QChar::Separator_Space;
    }
}

} // namespace

void LiveTranscriptBubbles::clear()
{
    m_bubbles.clear();
    m_mine.reset();
    m_theirs.reset();
}

bool LiveTranscriptBubbles::apply(const QString& runningText, bool isMe, const QDateTime& now)
{
    const qsizetype length = graphemeCount(runningText);
    std::optional<Active>& active = activeFor(isMe);
    if (active && active->updated.msecsTo(now) < kUtterancePause.count()) {
        // continueBubble() uses the found bubble unchecked, so its presence is established here.
        const bool exists =
            std::any_of(m_bubbles.cbegin(), m_bubbles.cend(),
                        [id = active->id](const LiveBubble& bubble) { return bubble.id == id; });
        if (exists) {
            return continueBubble(*active, runningText, length, now);
        }
    }
    return openBubble(runningText, isMe, length, now);
}

bool LiveTranscriptBubbles::continueBubble(Active& active, const QString& runningText, qsizetype length,
                                           const QDateTime& now)
{
    const auto bubble =
        std::find_if(m_bubbles.begin(), m_bubbles.end(),
                     [id = active.id](const LiveBubble& candidate) { return candidate.id == id; });
    const QString text = bubbleText(runningText, active.start);
    // Returns before the time is renewed: repeating the same text does not keep an utterance open.
    if (text == bubble->text) {
        return false;
    }
    bubble->text = text;
    active.end = length;
    active.updated = now;
    return true;
}

bool LiveTranscriptBubbles::openBubble(const QString& runningText, bool isMe, qsizetype length,
                                       const QDateTime& now)
{
    std::optional<Active>& active = activeFor(isMe);
    // If the last bubble ended at 6, "Hello. How are you?" opens one with "How are you".
    const qsizetype start = active ? active->end : 0;
    const QString text = bubbleText(runningText, start);
    if (text.isEmpty()) {
        return false;
    }
    // One above the highest id in the list, starting at 0.
    qint64 id = 0;
    for (const LiveBubble& bubble : m_bubbles) {
        id = std::max(id, bubble.id + 1);
    }
    m_bubbles.append(LiveBubble{id, isMe, text});
    active = Active{id, start, length, now};
    return true;
}

QString LiveTranscriptBubbles::bubbleText(const QString& text, qsizetype start)
{
    // Turns the offset in characters into an index in UTF-16 units, which differ for emoji and
    // combined marks.
    qsizetype from = leftGraphemes(text, std::max<qsizetype>(start, 0)).size();
    qsizetype to = text.size();
    while (from < to && isTrimmed(text.at(from))) {
        ++from;
    }
    while (to > from && isTrimmed(text.at(to - 1))) {
        --to;
    }
    return text.mid(from, to - from);
}
