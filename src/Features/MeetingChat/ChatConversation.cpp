#include "Features/MeetingChat/ChatConversation.h"

#include "Features/MeetingChat/ChatMessageRow.h"
#include "Features/MeetingChat/ChatSuggestions.h"
#include "Features/MeetingChat/ChatTypingDots.h"
#include "Services/MeetingStore/SecretaryStore.h"
#include "Shared/Styles/DSAnimation.h"
#include "Shared/Styles/DSEnter.h"

#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The rows start 6 points before the answers' text, where the answers' actions begin.
constexpr int kConversationLeading = 14;
constexpr int kConversationTrailing = 20;
constexpr int kConversationRowIndent = 6;

} // namespace

ChatConversation::ChatConversation(SecretaryStore& store, QString meetingID, QWidget* parent)
    : QScrollArea(parent), m_store(&store), m_meetingID(std::move(meetingID)), m_content(new QWidget)
{
    setObjectName(QStringLiteral("conversation"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    m_content->setAutoFillBackground(false);
    m_column = new QVBoxLayout(m_content);
    m_column->setContentsMargins(kConversationLeading, 14, kConversationTrailing, 12);
    m_column->setSpacing(14);
    setWidget(m_content);
    const DSAnimation ease = DSAnimation::dsEase(0.2);
    m_scroll.setDuration(ease.durationMs());
    m_scroll.setEasingCurve(ease.curve);
    connect(&m_scroll, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { verticalScrollBar()->setValue(value.toInt()); });
    connect(&store, &SecretaryStore::chatsChanged, this, &ChatConversation::sync);
    connect(&store, &SecretaryStore::typingInChanged, this, &ChatConversation::sync);
    setMinimumHeight(kMinHeight);
    sync();
}

QList<ChatMessageRow*> ChatConversation::rows() const
{
    QList<ChatMessageRow*> list;
    for (const QUuid& id : m_order) {
        list.append(m_rows.value(id));
    }
    return list;
}

void ChatConversation::setCopiedID(const std::optional<QUuid>& copiedID)
{
    m_copiedID = copiedID;
    for (ChatMessageRow* row : std::as_const(m_rows)) {
        row->setCopied(copiedID == row->messageID());
    }
}

void ChatConversation::sync()
{
    if (!m_store) {
        return;
    }
    const QList<ChatMessage> messages = m_store->messages(m_meetingID);
    const bool typing = m_store->typingIn().contains(m_meetingID);
    const bool showSuggestions = messages.isEmpty() && !typing;
    if (!showSuggestions) {
        // Rows rise and dots breathe through effects of their own, which Qt cannot draw inside
        // another: the area's fade with the opening card ends at once.
        setGraphicsEffect(nullptr);
    }
    if (showSuggestions && !m_suggestions) {
        m_suggestions = new ChatSuggestions(m_content);
        connect(m_suggestions, &ChatSuggestions::picked, this, &ChatConversation::suggestionPicked);
    } else if (!showSuggestions && m_suggestions) {
        // A chip's own click may be what takes them away.
        m_suggestions->hide();
        m_suggestions->deleteLater();
        m_suggestions = nullptr;
    }
    if (typing && !m_typing) {
        m_typing = new ChatTypingDots(m_content);
    } else if (!typing && m_typing) {
        delete m_typing;
        m_typing = nullptr;
    }
    relayout(messages);
    const bool changed = m_shownCount >= 0 && (messages.size() != m_shownCount || typing != m_shownTyping);
    m_shownCount = int(messages.size());
    m_shownTyping = typing;
    fitHeight();
    if (changed) {
        QTimer::singleShot(0, this, &ChatConversation::scrollDown);
    }
}

ChatMessageRow* ChatConversation::rowFor(const ChatMessage& message)
{
    if (ChatMessageRow* row = m_rows.value(message.id)) {
        row->setMessage(message);
        return row;
    }
    auto* row = new ChatMessageRow(message, m_content);
    row->setCopied(m_copiedID == message.id);
    const QString meetingID = m_meetingID;
    const QUuid id = message.id;
    connect(row, &ChatMessageRow::voted, this, [this, meetingID, id](ChatMessage::Vote vote) {
        if (m_store) {
            m_store->vote(vote, id, meetingID);
        }
    });
    connect(row, &ChatMessageRow::copyRequested, this, [this, id] {
        const QList<ChatMessage> messages = m_store ? m_store->messages(m_meetingID) : QList<ChatMessage>{};
        const auto found = std::find_if(messages.begin(), messages.end(),
                                        [&id](const ChatMessage& candidate) { return candidate.id == id; });
        if (found != messages.end()) {
            emit copyRequested(*found);
        }
    });
    DSEnter::apply(row, DSEntrance::rise, 0.3);
    m_rows.insert(message.id, row);
    return row;
}

void ChatConversation::relayout(const QList<ChatMessage>& messages)
{
    while (m_column->count() > 0) {
        delete m_column->takeAt(0);
    }
    if (m_suggestions) {
        m_column->addWidget(m_suggestions);
    }
    QHash<QUuid, ChatMessageRow*> kept;
    m_order.clear();
    for (const ChatMessage& message : messages) {
        ChatMessageRow* row = rowFor(message);
        const int indent = message.role == ChatMessage::Role::user ? kConversationRowIndent : 0;
        m_column->addWidget(row);
        row->setContentsMargins(indent, 0, 0, 0);
        kept.insert(message.id, row);
        m_order.append(message.id);
    }
    for (auto it = m_rows.begin(); it != m_rows.end(); ++it) {
        if (!kept.contains(it.key())) {
            it.value()->hide();
            it.value()->deleteLater();
        }
    }
    m_rows = kept;
    if (m_typing) {
        m_typing->setContentsMargins(kConversationRowIndent, 0, 0, 0);
        m_column->addWidget(m_typing);
    }
    m_column->addStretch(1);
}

void ChatConversation::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    fitHeight();
}

// As high as the rows at the current width, within the bounds.
void ChatConversation::fitHeight()
{
    m_column->activate();
    const int width = viewport()->width();
    const int content = m_column->hasHeightForWidth() ? m_column->totalHeightForWidth(width)
                                                      : m_column->totalSizeHint().height();
    const int height = std::clamp(content, kMinHeight, kMaxHeight);
    if (height != this->height() || maximumHeight() != height) {
        setFixedHeight(height);
    }
}

// The newest row, the typing dots while an answer is awaited, with its bottom at the area's bottom.
void ChatConversation::scrollDown()
{
    QWidget* target = m_typing;
    if (!target && !m_order.isEmpty()) {
        target = m_rows.value(m_order.last());
    }
    if (!target) {
        return;
    }
    m_content->layout()->activate();
    const int bottom = target->geometry().bottom() + 1 - viewport()->height();
    const int value = std::clamp(bottom, 0, verticalScrollBar()->maximum());
    m_scroll.stop();
    m_scroll.setStartValue(verticalScrollBar()->value());
    m_scroll.setEndValue(value);
    m_scroll.start();
}
