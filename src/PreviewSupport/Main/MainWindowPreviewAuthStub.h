#pragma once

#include "Core/Protocols/AccessTokenProviding.h"
#include "Core/Protocols/UserSessionDisplaying.h"

#include <QObject>

// A signed-in account for previews: a sample name and e-mail address, a fixed placeholder token.
// Renaming succeeds without changing the name and signing out does nothing. The setters put it
// into any other identity; every assignment is announced, as the account service does.
class MainWindowPreviewAuthStub : public QObject, public AccessTokenProviding, public UserSessionDisplaying
{
    Q_OBJECT

public:
    static constexpr auto kPlaceholderToken = "preview-token";

    using QObject::QObject;

    std::optional<QString> userEmail() const override { return m_userEmail; }
    std::optional<QString> userName() const override { return m_userName; }
    QMetaObject::Connection observeChanges(const QObject* context, std::function<void()> onChange) override;

    QCoro::Task<std::optional<QString>> validAccessToken() override;
    QCoro::Task<Result<void, ProfileUpdateError>> updateName(QString name) override;
    void logout() override;

    void setUserEmail(const std::optional<QString>& email);
    void setUserName(const std::optional<QString>& name);

signals:
    void changed();

private:
    std::optional<QString> m_userEmail = QStringLiteral("anna@example.com");
    std::optional<QString> m_userName = QStringLiteral("Анна");
};
