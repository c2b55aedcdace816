#pragma once

#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

class AccountAvatar;
class AccountValueLabel;
class AccountViewModel;
class DSButton;
class DSLabel;
class NameRow;
class SignOutRow;
class UrlOpener;

// The account sheet: the header with the avatar, the name and the e-mail address; the personal
// data (the editable name, the e-mail address, the password changed on the identity server's
// account page in the browser); and the sign-out row, which closes the sheet and then signs out.
class AccountSheetView : public QWidget
{
    Q_OBJECT

public:
    using Action = std::function<void()>;

    AccountSheetView(AccountViewModel& viewModel, UrlOpener& urlOpener, Action onClose,
                     QWidget* parent = nullptr);

    NameRow* nameRow() const { return m_nameRow; }
    SignOutRow* signOutRow() const { return m_signOut; }
    DSButton* changePasswordButton() const { return m_changePassword; }
    AccountAvatar* avatar() const { return m_avatar; }
    QString shownName() const;
    QString shownEmail() const;

    // Opens the account page when its address is an absolute https one (http only to this
    // machine); any other address is not opened.
    void openAccountConsole();
    static bool mayOpen(const std::optional<QUrl>& url);

private:
    QWidget* buildIdentity();
    QWidget* buildPasswordRow();
    QWidget* buildEmailRow();
    void render();

    QPointer<AccountViewModel> m_viewModel;
    UrlOpener& m_urlOpener;
    Action m_onClose;
    AccountAvatar* m_avatar = nullptr;
    DSLabel* m_name = nullptr;
    DSLabel* m_email = nullptr;
    AccountValueLabel* m_emailValue = nullptr;
    NameRow* m_nameRow = nullptr;
    DSButton* m_changePassword = nullptr;
    SignOutRow* m_signOut = nullptr;
};
