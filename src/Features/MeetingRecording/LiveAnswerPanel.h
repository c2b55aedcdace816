#pragma once

#include "Models/Meetings/ChatMessage.h"

#include <QList>
#include <QWidget>

class DSLabel;
class QLabel;
class QScrollArea;
class TypingDots;

// The question asked during the recording and its answer, from the last two messages of the live
// chat: the question with a close button, then typing dots while the answer is awaited or the
// answer itself (scrolling beyond 180 points).
class LiveAnswerPanel : public QWidget
{
    Q_OBJECT

public:
    explicit LiveAnswerPanel(QWidget* parent = nullptr);

    void present(const QList<ChatMessage>& chat, bool answering);
    QString question() const;
    QString answer() const;

signals:
    void closeRequested();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_question;
    TypingDots* m_dots;
    QScrollArea* m_answerScroll;
    QLabel* m_answer;
};
