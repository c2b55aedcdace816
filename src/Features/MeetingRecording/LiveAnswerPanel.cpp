/*
 * Shows one exchange of the chat at a time: present() picks the question and answer out of the
 * list, sets the labels and decides which of question, dots, answer and the panel itself are
 * visible. That visibility is the only state, and question() and answer() read it back. The close
 * button only emits closeRequested; the panel goes away when present() is next given an empty
 * chat.
 */
#include "Features/MeetingRecording/LiveAnswerPanel.h"

#include "Features/MeetingRecording/TypingDots.h"
#include "Shared/Extensions/KSFont.h"
#include "Shared/Styles/DSColors.h"
#include "Shared/Styles/DSIcon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kAnswerMaxHeight = 180;

// Plain text keeps characters such as "<" in a question or an answer from being taken for markup.
QLabel* selectableText(const QFont& font, const QColor& color)
{
    auto* label = new QLabel;
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

} // namespace

LiveAnswerPanel::LiveAnswerPanel(QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(8);

    auto* questionRow = new QHBoxLayout;
    m_question = selectableText(KSFont::ksSystem(12, QFont::DemiBold), DSColors::dsInk());
    questionRow->addWidget(m_question, 1, Qt::AlignTop);
    auto* close = new QToolButton;
    close->setAutoRaise(true);
    close->setIcon(QIcon(DSIcon::pixmap(QStringLiteral("xmark"), 10, DSColors::dsTertiary(),
                                        devicePixelRatioF(), QFont::Bold)));
    close->setToolTip(tr("Закрыть"));
    close->setCursor(Qt::PointingHandCursor);
    connect(close, &QToolButton::clicked, this, &LiveAnswerPanel::closeRequested);
    questionRow->addWidget(close, 0, Qt::AlignTop);
    column->addLayout(questionRow);

    m_dots = new TypingDots;
    column->addWidget(m_dots);
    m_answer = selectableText(KSFont::ksSystem(13), DSColors::dsTextSoft());
    m_answerScroll = new QScrollArea;
    m_answerScroll->setFrameShape(QFrame::NoFrame);
    m_answerScroll->setWidgetResizable(true);
    m_answerScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_answerScroll->setMaximumHeight(kAnswerMaxHeight);
    m_answerScroll->viewport()->setAutoFillBackground(false);
    m_answerScroll->setWidget(m_answer);
    column->addWidget(m_answerScroll);
}

// Safe to repeat with the same arguments, since every label and visibility is set afresh and
// nothing is added up.
void LiveAnswerPanel::present(const QList<ChatMessage>& chat, bool answering)
{
    // With five messages this starts at index 3; with one, max(0, -1) gives 0, so a short chat is
    // taken whole.
    const QList<ChatMessage> lastTwo = chat.mid(std::max<qsizetype>(0, chat.size() - 2));
    const auto question = std::find_if(lastTwo.cbegin(), lastTwo.cend(), [](const ChatMessage& message) {
        return message.role == ChatMessage::Role::user;
    });
    const auto answer = std::find_if(lastTwo.crbegin(), lastTwo.crend(), [](const ChatMessage& message) {
        return message.role == ChatMessage::Role::assistant;
    });
    m_question->setText(question == lastTwo.cend() ? QString() : question->text);
    m_question->setVisible(question != lastTwo.cend());
    m_dots->setVisible(answering);
    // A follow-up makes the last two messages the old answer and the new question. The old answer
    // is found then, and only the answering flag keeps it from standing under the new question.
    const bool showsAnswer = !answering && answer != lastTwo.crend();
    m_answer->setText(showsAnswer ? answer->text : QString());
    m_answerScroll->setVisible(showsAnswer);
    if (showsAnswer) {
        // The 28 are the column's left and right margins, 14 each. Text 60 high gives a 62 high
        // area, text 300 high stays at 180 and scrolls.
        m_answerScroll->setFixedHeight(
            std::min(kAnswerMaxHeight, m_answer->heightForWidth(width() - 28) + 2));
    }
    setVisible(!chat.isEmpty());
}

QString LiveAnswerPanel::question() const
{
    // isHidden() tells of an explicit hide, so the result is right even while the window around
    // the panel is not on screen.
    return m_question->isHidden() ? QString() : m_question->text();
}

QString LiveAnswerPanel::answer() const
{
    return m_answerScroll->isHidden() ? QString() : m_answer->text();
}

void LiveAnswerPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // Half the pen's width is taken off each side, so the 0.5 outline is not cut at the widget's
    // edge.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25), 14, 14);
    painter.fillPath(shape, Qt::white);
    QColor border = DSColors::dsLineBase();
    border.setAlphaF(0.12);
    painter.setPen(QPen(border, 0.5));
    painter.drawPath(shape);
}
