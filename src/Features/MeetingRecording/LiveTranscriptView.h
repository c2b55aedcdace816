#pragma once

#include "Models/Meetings/LiveBubble.h"

#include <QList>
#include <QScrollArea>

class DSLabel;
class LiveBubbleRow;
class QVBoxLayout;
class TypingDots;

// The running recording's live transcript: the listening hint while nothing was said, then one row
// per bubble, typing dots and the closing note. A change adds rows or rewrites the changed ones in
// place (an hour's meeting holds thousands of bubbles) and scrolls to the bottom.
class LiveTranscriptView : public QScrollArea
{
    Q_OBJECT

public:
    explicit LiveTranscriptView(QWidget* parent = nullptr);

    void setBubbles(const QList<LiveBubble>& bubbles);
    qsizetype rowCount() const { return m_rows.size(); }
    bool showsListeningHint() const;
    bool showsTypingDots() const;

private:
    void scrollToBottom();

    QVBoxLayout* m_column = nullptr;
    DSLabel* m_listening = nullptr;
    TypingDots* m_dots = nullptr;
    QList<LiveBubble> m_bubbles;
    QList<LiveBubbleRow*> m_rows;
};
