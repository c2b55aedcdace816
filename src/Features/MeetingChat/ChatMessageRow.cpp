/*
 * Builds one row from a message, choosing between two layouts once, in the constructor, by the
 * message's role. Only the answer layout creates the three buttons, so for a question their
 * pointers stay null, and the later setters use that as their test. The row does not change a vote
 * itself: a click emits a signal, and the buttons light up when setMessage() brings the message
 * back.
 */
#include "Features/MeetingChat/ChatMessageRow.h"

#include "Features/MeetingChat/ChatIconButton.h"
#include "Shared/Extensions/KSFont.h"
#include "Shared/Styles/Controls/DSLabel.h"
#include "Shared/Styles/DSColors.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int kQuestionLeadingRoom = 60;
constexpr double kQuestionRadius = 18;
constexpr int kAnswerTextIndent = 6;

// The dark rounded box behind a question.
class QuestionBubble : public QWidget
{
public:
    explicit QuestionBubble(QWidget* parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(DSColors::dsPrimary());
        painter.drawRoundedRect(QRectF(rect()), kQuestionRadius, kQuestionRadius);
    }
};

} // namespace

ChatMessageRow::ChatMessageRow(const ChatMessage& message, QWidget* parent)
    : QWidget(parent), m_message(message)
{
    if (message.role == ChatMessage::Role::user) {
        buildQuestion();
    } else {
        buildAnswer();
    }
}

void ChatMessageRow::buildQuestion()
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addSpacing(kQuestionLeadingRoom);
    // The stretch takes the spare width and so keeps a short question at the right edge; the fixed
    // spacing before it still leaves 60 points free when a long one fills the row.
    row->addStretch(1);
    auto* bubble = new QuestionBubble(this);
    auto* inside = new QVBoxLayout(bubble);
    inside->setContentsMargins(15, 9, 15, 9);
    auto* text = new DSLabel(m_message.text, bubble);
    text->setExplicitFont(KSFont::ksSystem(13.5));
    text->setExtraLineSpacing(3.375);
    text->setColor(Qt::white);
    text->setWrapping(true);
    inside->addWidget(text);
    row->addWidget(bubble);
}

void ChatMessageRow::buildAnswer()
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* text = new QLabel(this);
    // With its default format QLabel guesses, and could render an answer that looks like markup as
    // rich text.
    text->setTextFormat(Qt::PlainText);
    text->setText(m_message.text);
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    text->setFont(KSFont::ksSystem(14));
    QPalette palette = text->palette();
    palette.setColor(QPalette::WindowText, DSColors::dsInk());
    text->setPalette(palette);
    text->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The conversation's rows start at the actions' edge, 6 points before the answer's text.
    text->setContentsMargins(kAnswerTextIndent, 0, 0, 0);
    column->addWidget(text);

    auto* actions = new QHBoxLayout;
    actions->setContentsMargins(0, 0, 0, 0);
    actions->setSpacing(2);
    m_up = new ChatIconButton(QStringLiteral("hand.thumbsup"), tr("Хороший ответ"), this);
    m_down = new ChatIconButton(QStringLiteral("hand.thumbsdown"), tr("Плохой ответ"), this);
    m_copy = new ChatIconButton(QStringLiteral("doc.on.doc"), tr("Скопировать"), this);
    connect(m_up, &QAbstractButton::clicked, this, [this] { emit voted(ChatMessage::Vote::up); });
    connect(m_down, &QAbstractButton::clicked, this, [this] { emit voted(ChatMessage::Vote::down); });
    connect(m_copy, &QAbstractButton::clicked, this, &ChatMessageRow::copyRequested);
    actions->addWidget(m_up);
    actions->addWidget(m_down);
    actions->addWidget(m_copy);
    actions->addStretch(1);
    column->addLayout(actions);
    // The buttons exist by now, so a vote the message already carries shows from the start.
    renderVote();
}

void ChatMessageRow::setMessage(const ChatMessage& message)
{
    // Only the vote is rendered again. The text and the layout stay as built, so the message
    // passed in must have the same text and role.
    m_message = message;
    renderVote();
}

void ChatMessageRow::setCopied(bool copied)
{
    if (!m_copy) {
        return;
    }
    m_copy->setSymbol(copied ? QStringLiteral("checkmark") : QStringLiteral("doc.on.doc"));
    // Without a tint the copy button falls back to the muted colour, as this row never makes it
    // active.
    m_copy->setTint(copied ? std::optional(DSColors::dsSuccess()) : std::nullopt);
}

void ChatMessageRow::renderVote()
{
    if (!m_up) {
        return;
    }
    // Both buttons are set from the one stored vote, so at most one is lit and switching from up
    // to down needs no separate clearing.
    m_up->setActive(m_message.vote == ChatMessage::Vote::up);
    m_down->setActive(m_message.vote == ChatMessage::Vote::down);
}
