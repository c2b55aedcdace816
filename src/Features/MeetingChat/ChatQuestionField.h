#pragma once

#include "Shared/Styles/DSShadow.h"

#include <QWidget>

class QAbstractButton;
class QLineEdit;

// The question field of the chat: a white capsule 44 points high holding a sparkle, a one-line
// field with its prompt and the round send button. The button is dark and pressable while the
// draft holds more than spaces and tabs and no answer is awaited; Return and the button both ask
// to send the draft. The outline and the shadow follow how far the chat card is open.
class ChatQuestionField : public QWidget
{
    Q_OBJECT

public:
    explicit ChatQuestionField(QWidget* parent = nullptr);

    QString draft() const;
    void setDraft(const QString& draft);
    void setAwaitingAnswer(bool awaiting);
    // 0 closed, 1 open.
    void setOpenness(double openness);
    DSShadow shadow() const;

    QLineEdit* edit() const { return m_edit; }
    QAbstractButton* sendButton() const { return m_send; }
    bool isSendLit() const;

signals:
    void returnPressed();
    void sendClicked();
    void focused();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void renderSend();

    QLineEdit* m_edit;
    QAbstractButton* m_send;
    bool m_awaiting = false;
    double m_openness = 0;
};
