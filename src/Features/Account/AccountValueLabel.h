#pragma once

#include <QLabel>

// A value of the account sheet on one line, aligned right and cut with an ellipsis when it does
// not fit; the user can select it and copy it.
class AccountValueLabel : public QLabel
{
    Q_OBJECT

public:
    explicit AccountValueLabel(QWidget* parent = nullptr);

    QString fullText() const { return m_fullText; }
    void setFullText(const QString& text);

    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void elide();

    QString m_fullText;
};
