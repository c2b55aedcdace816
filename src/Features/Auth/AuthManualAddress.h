#pragma once

#include <QUrl>
#include <QWidget>

class DSLabel;
class OnbTextButton;
class QLineEdit;

// The way to sign in when no browser could be opened: the authorisation address, read-only and
// selectable, with "Копировать", which puts it on the clipboard. Opened in any browser, the page's
// redirect reaches the application through its scheme handler and finishes the sign-in.
class AuthManualAddress : public QWidget
{
    Q_OBJECT

public:
    explicit AuthManualAddress(QWidget* parent = nullptr);

    // Shows the address; an empty one hides the block.
    void setAddress(const QUrl& address);
    QString address() const;

private:
    void copy();

    QLineEdit* m_field;
    OnbTextButton* m_copy;
    DSLabel* m_copied;
};
