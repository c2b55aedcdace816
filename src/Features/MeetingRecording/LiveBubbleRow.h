#pragma once

#include <QWidget>

class QLabel;

// One bubble of the live transcript: "Вы" or "Собеседники" over the spoken text (selectable), with a
// hairline below. The text is replaced in place while the speaker goes on.
class LiveBubbleRow : public QWidget
{
    Q_OBJECT

public:
    LiveBubbleRow(bool isMe, const QString& text, QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_text;
};
