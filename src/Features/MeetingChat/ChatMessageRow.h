#pragma once

#include "Models/Meetings/ChatMessage.h"

#include <QWidget>

class ChatIconButton;
class QLabel;

// One message of the conversation. A question stands at the right in a dark bubble; an answer spans
// the row as selectable plain text with its actions below: a good and a bad vote and a copy, whose
// symbol turns into a green check mark while the answer is the one just copied.
class ChatMessageRow : public QWidget
{
    Q_OBJECT

public:
    explicit ChatMessageRow(const ChatMessage& message, QWidget* parent = nullptr);

    QUuid messageID() const { return m_message.id; }
    // The message again, after a vote.
    void setMessage(const ChatMessage& message);
    void setCopied(bool copied);

    ChatIconButton* upButton() const { return m_up; }
    ChatIconButton* downButton() const { return m_down; }
    ChatIconButton* copyButton() const { return m_copy; }

signals:
    void voted(ChatMessage::Vote vote);
    void copyRequested();

private:
    void buildQuestion();
    void buildAnswer();
    void renderVote();

    ChatMessage m_message;
    ChatIconButton* m_up = nullptr;
    ChatIconButton* m_down = nullptr;
    ChatIconButton* m_copy = nullptr;
};
