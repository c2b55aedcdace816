#pragma once

#include "Core/Protocols/UserSessionDisplaying.h"

#include <QObject>

// A signed-in profile for the account sheet's previews: the same sample name and e-mail address
// as the preview account. Renaming succeeds without changing the name and signing out does
// nothing.
class AccountPreviewAuthStub : public QObject, public UserSessionDisplaying
{
    Q_OBJECT

public:
    using QObject::QObject;

    std::optional<QString> userEmail() const override;
    std::optional<QString> userName() const override;
    QMetaObject::Connection observeChanges(const QObject* context, std::function<void()> onChange) override;

    QCoro::Task<Result<void, ProfileUpdateError>> updateName(QString name) override;
    void logout() override;

signals:
    void changed();
};
