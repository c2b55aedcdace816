#pragma once

#include "Models/Meetings/ChatMessage.h"

#include <QHash>
#include <QPointer>
#include <QScrollArea>
#include <QUuid>
#include <QVariantAnimation>

#include <optional>

class ChatMessageRow;
class ChatSuggestions;
class ChatTypingDots;
class QVBoxLayout;
class SecretaryStore;

// The conversation about one meeting inside the open chat card: the suggestions while it is empty
// and no answer is awaited, one row per message (each rising in when it is first shown), and the
// typing dots while an answer is awaited. It is between 110 and 330 points high, else as high as
// its rows, and scrolls to its newest row whenever the number of messages or the waiting changes.
// Votes go to the store; a copy is the dock's to carry out.
class ChatConversation : public QScrollArea
{
    Q_OBJECT

public:
    static constexpr int kMinHeight = 110;
    static constexpr int kMaxHeight = 330;

    ChatConversation(SecretaryStore& store, QString meetingID, QWidget* parent = nullptr);

    void setCopiedID(const std::optional<QUuid>& copiedID);

    ChatSuggestions* suggestions() const { return m_suggestions; }
    ChatTypingDots* typingDots() const { return m_typing; }
    QList<ChatMessageRow*> rows() const;

signals:
    void suggestionPicked(const QString& question);
    void copyRequested(const ChatMessage& message);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void sync();
    ChatMessageRow* rowFor(const ChatMessage& message);
    void relayout(const QList<ChatMessage>& messages);
    void fitHeight();
    void scrollDown();

    QPointer<SecretaryStore> m_store;
    QString m_meetingID;
    QWidget* m_content;
    QVBoxLayout* m_column;
    ChatSuggestions* m_suggestions = nullptr;
    ChatTypingDots* m_typing = nullptr;
    QHash<QUuid, ChatMessageRow*> m_rows;
    QList<QUuid> m_order;
    std::optional<QUuid> m_copiedID;
    int m_shownCount = -1;
    bool m_shownTyping = false;
    QVariantAnimation m_scroll;
};
