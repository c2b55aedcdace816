#pragma once

#include "Models/Meetings/ChatMessage.h"
#include "Models/Meetings/Meeting.h"

#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <chrono>
#include <optional>

class ChatConversation;
class ChatDockCard;
class ChatQuestionField;
class Clipboard;
class QShortcut;
class RecordPill;
class SecretaryStore;

// The chat about one meeting at the foot of its page: a 78-point band whose card rises over the
// page while open. Closed, the band holds the input row (the record pill, except for a meeting
// shared with the user, and the question field); focusing the field or sending opens the card with
// its header (new chat, collapse) and the conversation the store keeps for the meeting. The collapse
// button and Escape close it and take the focus out of the field; the draft and the conversation
// stay. The dock keeps only the draft, whether it is open and which answer was just copied.
class MeetingChatDock : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kBandHeight = 78;

    MeetingChatDock(SecretaryStore& store, Meeting meeting, Clipboard& clipboard, QWidget* parent = nullptr);
    ~MeetingChatDock() override;

    QString draft() const;
    bool isOpen() const { return m_open; }
    bool isInputFocused() const;
    std::optional<QUuid> copiedID() const { return m_copiedID; }
    bool isAwaitingAnswer() const;

    void setOpen(bool open);
    // Asks the store a question about the meeting unless it is blank; the field is emptied and the
    // card opens.
    void send(const QString& text);
    // How long an answer's check mark shows after a copy.
    void setCopyMarkDuration(std::chrono::milliseconds duration) { m_copyMark = duration; }

    ChatDockCard* card() const;
    ChatQuestionField* field() const { return m_field; }
    RecordPill* pill() const { return m_pill; }
    ChatConversation* conversation() const;
    QShortcut* closeShortcut() const { return m_closeShortcut; }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* buildInputRow();
    QWidget* buildSection();
    void adoptHost();
    void placeCard();
    void collapse();
    void returnPressed();
    void copy(const ChatMessage& message);
    void renderWaiting();
    void followMeeting();

    QPointer<SecretaryStore> m_store;
    Meeting m_meeting;
    QPointer<Clipboard> m_clipboard;
    ChatQuestionField* m_field = nullptr;
    RecordPill* m_pill = nullptr;
    QPointer<ChatDockCard> m_card;
    QPointer<QWidget> m_host;
    QShortcut* m_closeShortcut = nullptr;
    bool m_open = false;
    std::optional<QUuid> m_copiedID;
    std::chrono::milliseconds m_copyMark{1400};
};
