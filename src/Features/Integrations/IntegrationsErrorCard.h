#pragma once

#include <QWidget>

class QAbstractButton;
class QLabel;

// The integrations page's failure line: a warning sign, the message exactly as given and
// "Повторить", on a faint red rounded field with a thin red outline. No shadow, no hover.
class IntegrationsErrorCard : public QWidget
{
    Q_OBJECT

public:
    explicit IntegrationsErrorCard(const QString& message, QWidget* parent = nullptr);

    QString message() const;
    QAbstractButton* retryButton() const { return m_retry; }

signals:
    void retryRequested();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_message;
    QAbstractButton* m_retry;
};
