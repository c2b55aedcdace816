#pragma once

#include <QUrl>
#include <QWidget>

class DSLabel;
class OnbTextButton;
class QLineEdit;

// The way to sign in when no browser could be opened: the authorisation address, read-only and
// selectable, with "Копировать", which puts it on the clipboard. Opened in any browser, the page's
// redirect reaches the application through its scheme handler and finishes the sign-in. Its parts
// are made with the first address it is given.
class AuthManualAddress : public QWidget
{
    Q_OBJECT

public:
    explicit AuthManualAddress(QWidget* parent = nullptr);

    // Shows the address; an empty one hides the block.
    void setAddress(const QUrl& address);
    // The line above the address saying what to do with it; left out where an error line just
    // said the same, so that the block fits the fixed window.
    void setHintShown(bool shown);
    QString address() const;

private:
    void build();
    void copy();

    bool m_hintShown = true;
    DSLabel* m_hint = nullptr;
    QLineEdit* m_field = nullptr;
    OnbTextButton* m_copy = nullptr;
    DSLabel* m_copied = nullptr;
};
